// The page's console: the screen, the speaker, the keyboard and the
// settings file for the game's programs, which run one after another in
// fresh instances of one module, the segment copied from each to the next.
'use strict';

(function () {
  const PROGRAMS = ['PAWNS', 'HOPPER1', 'HOPPER2', 'HOPPER3', 'HOPPER4'];
  // The game keeps SPEED.DAT in its config folder; in the module HOME is
  // /home/web_user.
  const SPEED_FOLDER = '/home/web_user/.config/pawns-parade';
  const SPEED_FILE = SPEED_FOLDER + '/SPEED.DAT';
  const STORE_SPEED = 'pawns-parade/SPEED.DAT';
  const STORE_SOUND = 'pawns-parade/sound';
  const BLINK_PHASE_MS = 267;
  const SPEAKER_BUFFER = 1024;
  const FULL_VOLUME_AMPLITUDE = 0.4;
  const SPEAKER_REST_MS = 1000;

  // ?scaling=integer shows whole multiples only, as the window's
  // --integer-scaling. ?seed=N fixes the random seed; &time=virtual runs the
  // clock as the test console does: both only for tests.
  const params = new URLSearchParams(location.search);
  const integerScaling = params.get('scaling') === 'integer';
  const fixedSeed = params.has('seed') ? Number(params.get('seed')) : null;
  const virtualTime = params.get('time') === 'virtual';

  const canvas = document.getElementById('picture');
  const screenBox = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const noticeReport = document.getElementById('notice-report');
  const forgetSpeed = document.getElementById('forget-speed');
  const statusLine = document.getElementById('status');
  const muteButton = document.getElementById('mute');

  // The native picture, its nearest-neighbour pass and the shown canvas.
  const native = document.createElement('canvas');
  const nativeContext = native.getContext('2d', { willReadFrequently: true });
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d');
  const shownContext = canvas.getContext('2d');
  const nativeOff = document.createElement('canvas');
  const nativeOffContext = nativeOff.getContext('2d');
  const blinkLayer = document.getElementById('blink-layer');
  const blinkLayerContext = blinkLayer.getContext('2d');

  let compiled = null;   // the module, compiled once
  let host = null;       // the page's own instance: the speaker's wave
  let current = null;    // the instance that runs (or last ran) the program
  let switching = false; // between a hand-over and the next start
  let pendingKeys = [];  // typed while switching
  let chainOver = false;
  const shown = { generation: -1 };
  let frameRequested = false;
  let holdBlink = false;
  let speedStamp = null;
  const sound = loadSoundSettings();
  let audio = null;
  let firstPictureAt = null;
  let tonesSounded = 0;

  class HandOver { constructor(program) { this.program = program; } }
  class ChainEnd { constructor(status) { this.status = status; } }

  // ---- instances --------------------------------------------------------

  function hooksFor(instance) {
    let waiter = null;
    function resume(wakeUp) {
      if (instance.module !== (current && current.module)) return;
      try {
        wakeUp();
      } catch (stop) {
        stopped(stop);
      }
      afterYield();
    }
    return {
      sleep(ms, wakeUp) {
        setTimeout(() => resume(wakeUp), ms);
      },
      waitSignal(word, seen, timeoutMs, wakeUp) {
        const heap = instance.module.HEAPU32;
        if (heap[word >> 2] !== seen) {
          setTimeout(() => resume(wakeUp), 0);
          return;
        }
        const entry = { word, wakeUp };
        waiter = entry;
        // A time limit ends this wait only, never a later one.
        if (timeoutMs >= 0) setTimeout(() => { if (waiter === entry) wake(word); }, timeoutMs);
      },
      signal(word) {
        if (waiter && waiter.word === word) Promise.resolve().then(() => wake(word));
      },
      handOver(program) { throw new HandOver(program); },
      endChain(status) { throw new ChainEnd(status); },
      pullTone(tone) { return pullTone(tone); },
    };
    function wake(word) {
      if (!waiter || waiter.word !== word) return;
      const { wakeUp } = waiter;
      waiter = null;
      resume(wakeUp);
    }
  }

  async function newInstance() {
    const instance = { module: null };
    instance.module = await createPawnsModule({
      ppConsole: hooksFor(instance),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled));
        return {};
      },
      preRun: [(module) => putSpeedFile(module)],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    return instance;
  }

  function segmentBytes(instance) {
    const m = instance.module;
    return m.HEAPU8.subarray(m._pp_web_segment(), m._pp_web_segment() + m._pp_web_segment_size());
  }

  function writeString(module, text) {
    const at = module._malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) module.HEAPU8[at + i] = text.charCodeAt(i);
    module.HEAPU8[at + text.length] = 0;
    return at;
  }

  async function startChain() {
    chainOver = false;
    hideNotice();
    const seed = fixedSeed !== null ? fixedSeed : 0;
    const error = host.module._pp_web_create_segment(virtualTime ? 1 : 0, seed);
    if (error) {
      showNotice('The game cannot start: ' + host.module.UTF8ToString(error), null);
      return;
    }
    await startProgram('PAWNS', host);
  }

  // Starts `program` afresh in a new instance on the segment `from` holds,
  // as an exec keeps the console's memory.
  async function startProgram(program, from) {
    switching = true;
    const next = await newInstance();
    next.module.HEAPU8.set(segmentBytes(from), next.module._pp_web_segment());
    current = next;
    shown.generation = -1;
    switching = false;
    const keys = pendingKeys;
    pendingKeys = [];
    keys.forEach(pushKey);
    try {
      next.module._pp_web_run(writeString(next.module, program));
    } catch (stop) {
      stopped(stop);
    }
    afterYield();
  }

  function stopped(stop) {
    if (stop instanceof HandOver) {
      keepSpeedFile();
      if (!PROGRAMS.includes(stop.program)) throw new Error('no such program ' + stop.program);
      startProgram(stop.program, current);
      return;
    }
    if (stop instanceof ChainEnd) {
      keepSpeedFile();
      endOfChain(stop.status);
      return;
    }
    if (stop === 'unwind') return;
    chainOver = true;
    console.error(stop);
    showNotice('The game stopped: ' + stop, null);
  }

  function endOfChain(status) {
    chainOver = true;
    present();
    const report = current.module.UTF8ToString(current.module._pp_web_error_report());
    if (status !== 0 && report) {
      showNotice('The game stopped with this report:', report);
    } else {
      showNotice('The game has ended.', null);
    }
  }

  // ---- what happens after the program gives control back -----------------

  function afterYield() {
    if (!current || switching) return;
    keepSpeedFile();
    wakeSpeaker();
    requestFrame();
  }

  // ---- SPEED.DAT in the browser's storage ---------------------------------

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function putSpeedFile(module) {
    const stored = storage() && storage().getItem(STORE_SPEED);
    if (stored !== null && stored !== undefined) {
      module.FS.mkdirTree(SPEED_FOLDER);
      module.FS.writeFile(SPEED_FILE, Uint8Array.from(stored, (c) => c.charCodeAt(0)));
      speedStamp = module.FS.stat(SPEED_FILE).mtime.getTime();
    }
  }

  // Keeps the program's SPEED.DAT once it has written it.
  function keepSpeedFile() {
    if (!current || !storage()) return;
    const fs = current.module.FS;
    try {
      const stamp = fs.stat(SPEED_FILE).mtime.getTime();
      if (stamp === speedStamp) return;
      const bytes = fs.readFile(SPEED_FILE);
      speedStamp = stamp;
      storage().setItem(STORE_SPEED, String.fromCharCode.apply(null, bytes));
    } catch (e) {
      // Not written yet, or not readable: the game reports what it finds.
    }
  }

  // ---- the picture ---------------------------------------------------------

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(() => {
      frameRequested = false;
      present();
    });
  }

  // Both phases of a blinking picture are kept. The shown canvas holds the
  // on phase; over the rectangle in which the phases differ lies a small
  // layer with the off phase, shown at each off phase: a blinking screen
  // repaints nothing.
  const phases = { on: null, off: null, changed: null };

  function present() {
    if (!current) return;
    const m = current.module;
    const generation = m._pp_web_video_generation();
    if (generation !== shown.generation) {
      const blinking = m._pp_web_has_blinking_cells() !== 0;
      phases.on = renderNative(m, true);
      phases.off = blinking ? renderNative(m, false) : null;
      phases.changed = blinking ? changedRectangle(phases.on, phases.off) : null;
      shown.generation = generation;
      putNative(native, nativeContext, phases.on);
      drawShown();
    }
    showBlinkLayer();
    if (firstPictureAt === null && m._pp_web_waiting_for_key()) firstPictureAt = performance.now();
  }

  function renderNative(m, blink) {
    const width = m._pp_web_picture_width();
    const height = m._pp_web_picture_height();
    const at = m._pp_web_render(blink ? 1 : 0);
    const pixels = new Uint8ClampedArray(m.HEAPU8.subarray(at, at + width * height * 4));
    return new ImageData(pixels, width, height);
  }

  function putNative(target, context, image) {
    if (target.width !== image.width || target.height !== image.height) {
      target.width = image.width;
      target.height = image.height;
    }
    context.putImageData(image, 0, 0);
  }

  function changedRectangle(a, b) {
    const width = a.width;
    const first = new Uint32Array(a.data.buffer);
    const second = new Uint32Array(b.data.buffer);
    let left = width, right = -1, top = a.height, bottom = -1;
    for (let i = 0; i < first.length; ++i) {
      if (first[i] === second[i]) continue;
      const x = i % width, y = (i - x) / width;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
    if (right < 0) return null;
    // A native pixel of margin, so the linear pass sees the neighbours it
    // sees in the whole picture.
    const x = Math.max(0, left - 1);
    const y = Math.max(0, top - 1);
    return { x, y, width: Math.min(width, right + 2) - x, height: Math.min(a.height, bottom + 2) - y };
  }

  // Where the picture goes on the shown canvas, in its pixels.
  function placement() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    const m = host.module;
    const at = m._pp_web_place(native.width, native.height, width, height, integerScaling ? 1 : 0) >> 2;
    const [x, y, w, h, pw, ph] = m.HEAP32.subarray(at, at + 6);
    return { ratio, width, height, x, y, w, h, pw, ph };
  }

  // Sharp scaling of the native pixels `part` of `source`: nearest-neighbour
  // to a whole multiple, then linear to the letterboxed 4:3 rectangle, in
  // whole canvas pixels. Draws into `context` with its origin at canvas
  // pixel (`left`, `top`) and returns the canvas rectangle covered.
  function drawScaled(context, source, part, place, left, top) {
    const across = place.w / source.width;
    const down = place.h / source.height;
    const to = {
      left: Math.floor(place.x + part.x * across),
      top: Math.floor(place.y + part.y * down),
      right: Math.ceil(place.x + (part.x + part.width) * across),
      bottom: Math.ceil(place.y + (part.y + part.height) * down),
    };
    if (context === null) return to;
    let from = source;
    if (place.pw !== source.width || place.ph !== source.height) {
      if (prescaled.width !== place.pw || prescaled.height !== place.ph) {
        prescaled.width = place.pw;
        prescaled.height = place.ph;
      }
      const fx = place.pw / source.width;
      const fy = place.ph / source.height;
      prescaledContext.imageSmoothingEnabled = false;
      prescaledContext.drawImage(source, part.x, part.y, part.width, part.height,
        part.x * fx, part.y * fy, part.width * fx, part.height * fy);
      from = prescaled;
    }
    const linear = place.pw !== place.w || place.ph !== place.h;
    context.imageSmoothingEnabled = linear;
    if (linear) context.imageSmoothingQuality = 'low';
    const sx = place.pw / place.w;
    const sy = place.ph / place.h;
    context.drawImage(from, (to.left - place.x) * sx, (to.top - place.y) * sy,
      (to.right - to.left) * sx, (to.bottom - to.top) * sy,
      to.left - left, to.top - top, to.right - to.left, to.bottom - to.top);
    return to;
  }

  function drawShown() {
    if (!host || native.width === 0) return;
    const place = placement();
    if (canvas.width !== place.width || canvas.height !== place.height) {
      canvas.width = place.width;
      canvas.height = place.height;
    }
    shownContext.fillStyle = '#000';
    shownContext.fillRect(0, 0, place.width, place.height);
    if (place.w <= 0 || place.h <= 0) return;
    const whole = { x: 0, y: 0, width: native.width, height: native.height };
    drawScaled(shownContext, native, whole, place, 0, 0);
    drawBlinkLayer(place);
  }

  function drawBlinkLayer(place) {
    if (!phases.changed) return;
    putNative(nativeOff, nativeOffContext, phases.off);
    const to = drawScaled(null, nativeOff, phases.changed, place, 0, 0);
    blinkLayer.width = to.right - to.left;
    blinkLayer.height = to.bottom - to.top;
    drawScaled(blinkLayerContext, nativeOff, phases.changed, place, to.left, to.top);
    const style = blinkLayer.style;
    style.left = to.left / place.ratio + 'px';
    style.top = to.top / place.ratio + 'px';
    style.width = blinkLayer.width / place.ratio + 'px';
    style.height = blinkLayer.height / place.ratio + 'px';
  }

  // The off phase shows the layer; a timer turns the phases, in step with
  // the clock: on for the first half.
  let blinkTimer = 0;

  function showBlinkLayer() {
    const blinking = phases.changed !== null && !holdBlink;
    const off = blinking && Math.floor(performance.now() / BLINK_PHASE_MS) % 2 === 1;
    const visibility = off ? 'visible' : 'hidden';
    if (blinkLayer.style.visibility !== visibility) blinkLayer.style.visibility = visibility;
    clearTimeout(blinkTimer);
    blinkTimer = blinking ? setTimeout(showBlinkLayer, BLINK_PHASE_MS - (performance.now() % BLINK_PHASE_MS) + 1) : 0;
  }

  // ---- the speaker ---------------------------------------------------------

  function loadSoundSettings() {
    const stored = storage() && storage().getItem(STORE_SOUND);
    const settings = { volume: 25, muted: false };
    if (stored) {
      const [volume, muted] = stored.split(',');
      const percent = Number(volume);
      if (Number.isInteger(percent) && percent >= 0 && percent <= 100) settings.volume = percent;
      settings.muted = muted === 'muted';
    }
    return settings;
  }

  function saveSoundSettings() {
    if (storage()) storage().setItem(STORE_SOUND, sound.volume + ',' + (sound.muted ? 'muted' : 'on'));
    muteButton.setAttribute('aria-pressed', String(sound.muted));
    muteButton.textContent = sound.muted ? 'Sound on' : 'Mute';
    statusLine.textContent = sound.muted ? 'sound muted' : 'volume ' + sound.volume + ' %';
  }

  function amplitude() {
    return sound.muted ? 0 : (FULL_VOLUME_AMPLITUDE * sound.volume) / 100;
  }

  // Browsers let a page sound only after the user did something: the first
  // key or click starts the speaker.
  function startSpeaker() {
    if (audio || !window.AudioContext) return;
    const context = new AudioContext();
    const node = context.createScriptProcessor(SPEAKER_BUFFER, 0, 1);
    audio = { context, node, silentSince: performance.now() };
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const m = host.module;
      const at = m._pp_web_speaker_fill(out.length, context.sampleRate, amplitude()) >> 2;
      out.set(m.HEAPF32.subarray(at, at + out.length));
      restSpeakerWhenSilent();
    };
    node.connect(context.destination);
  }

  // A silent speaker stops its audio callbacks, so a waiting tab costs
  // nothing; the next tone wakes it.
  function restSpeakerWhenSilent() {
    const now = performance.now();
    if (!host.module._pp_web_speaker_idle() || tonesQueued()) {
      audio.silentSince = now;
      return;
    }
    if (now - audio.silentSince > SPEAKER_REST_MS && audio.context.state === 'running')
      audio.context.suspend();
  }

  function tonesQueued() {
    return current !== null && current.module._pp_web_tones_queued() !== 0;
  }

  function wakeSpeaker() {
    if (audio && audio.context.state === 'suspended' && tonesQueued()) {
      audio.silentSince = performance.now();
      audio.context.resume();
    }
  }

  function pullTone(into) {
    if (!current || switching) return 0;
    const m = current.module;
    const tone = m._pp_web_pop_tone();
    if (!tone) return 0;
    host.module.HEAPU8.set(m.HEAPU8.subarray(tone, tone + 24), into);
    ++tonesSounded;
    return 1;
  }

  // ---- the keyboard --------------------------------------------------------

  const CHARACTER_KEYS = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  // PC scan codes of the keys that type no character. F8 to F12 are the
  // console's own, as in the window (F12, its screenshot, is the browser's).
  const SCAN_CODES = {
    F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41, Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b,
    ArrowRight: 0x4d, End: 0x4f, ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
  };

  function hostAction(event) {
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) return toggleFullscreen;
    if (event.key === 'F8' || event.key === 'AudioVolumeMute') return toggleMute;
    if (event.key === 'F9' || event.key === 'AudioVolumeDown') return () => changeVolume(-10);
    if (event.key === 'F10' || event.key === 'AudioVolumeUp') return () => changeVolume(10);
    return null;
  }

  // The key the programs read: [length, first byte, second byte], or null.
  function gameKey(event) {
    if (event.key in CHARACTER_KEYS) return [1, CHARACTER_KEYS[event.key], 0];
    if (event.key in SCAN_CODES) return [2, 0, SCAN_CODES[event.key]];
    if (event.metaKey || [...event.key].length !== 1) return null;
    const ctrlOnly = event.ctrlKey && !event.altKey;
    if (ctrlOnly) {
      const letter = event.key.toLowerCase();
      if (letter >= 'a' && letter <= 'z') return [1, letter.charCodeAt(0) - 96, 0];
      return null;
    }
    const code = host.module._pp_web_cp437(event.key.codePointAt(0));
    return code > 0 ? [1, code, 0] : null;
  }

  function pushKey(key) {
    if (switching || !current) {
      pendingKeys.push(key);
      return;
    }
    current.module._pp_web_push_key(key[0], key[1], key[2]);
  }

  function onKeyDown(event) {
    if (!host) return;
    startSpeaker();
    const action = hostAction(event);
    if (action) {
      event.preventDefault();
      if (!event.repeat) action();
      return;
    }
    if (!notice.hidden) {
      if (event.key === 'Enter' && chainOver) {
        event.preventDefault();
        startChain();
      }
      return;
    }
    const key = gameKey(event);
    if (key === null) return;
    event.preventDefault();
    if (!chainOver) pushKey(key);
  }

  // ---- page controls -------------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    screenBox.requestFullscreen().then(() => {
      // Where the browser allows it, Escape then reaches the game.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
    }, () => {});
  }

  function toggleMute() {
    sound.muted = !sound.muted;
    saveSoundSettings();
  }

  function changeVolume(step) {
    sound.volume = Math.min(100, Math.max(0, sound.volume + step));
    sound.muted = false;
    saveSoundSettings();
  }

  function showNotice(text, report) {
    noticeText.textContent = text;
    noticeReport.hidden = !report;
    noticeReport.textContent = report || '';
    forgetSpeed.hidden = !(report && storage() && storage().getItem(STORE_SPEED) !== null);
    notice.hidden = false;
  }

  function hideNotice() {
    notice.hidden = true;
    canvas.focus();
  }

  function refocus() {
    canvas.focus();
  }

  document.getElementById('fullscreen').addEventListener('click', () => { toggleFullscreen(); refocus(); });
  muteButton.addEventListener('click', () => { startSpeaker(); toggleMute(); refocus(); });
  document.getElementById('volume-down').addEventListener('click', () => { startSpeaker(); changeVolume(-10); refocus(); });
  document.getElementById('volume-up').addEventListener('click', () => { startSpeaker(); changeVolume(10); refocus(); });
  document.getElementById('play-again').addEventListener('click', () => startChain());
  forgetSpeed.addEventListener('click', () => {
    storage().removeItem(STORE_SPEED);
    startChain();
  });
  canvas.addEventListener('pointerdown', () => { startSpeaker(); refocus(); });
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('resize', () => drawShown());
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock)
      navigator.keyboard.unlock();
    drawShown();
  });

  // ---- what tests read -----------------------------------------------------

  window.pawnsConsole = {
    // Where the chain is: the running program, whether it waits for a key
    // with none queued, and its end.
    state() {
      if (!current || switching) return { ready: false };
      const m = current.module;
      const segment = m._pp_web_segment();
      return {
        ready: true,
        waiting: !chainOver && m._pp_web_waiting_for_key() !== 0,
        ended: chainOver,
        status: chainOver ? m._pp_web_chain_status() : null,
        report: m.UTF8ToString(m._pp_web_error_report()),
        notice: notice.hidden ? '' : noticeText.textContent,
        noticeReport: noticeReport.hidden ? '' : noticeReport.textContent,
        segment,
      };
    },
    // The native picture on the page (before scaling; of a blinking screen
    // the on phase), RGBA as base64.
    nativePicture() {
      present();
      const image = nativeContext.getImageData(0, 0, native.width, native.height);
      let text = '';
      const bytes = image.data;
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return { width: native.width, height: native.height, rgba: btoa(text) };
    },
    holdBlinkVisible(on) {
      holdBlink = on;
      present();
    },
    firstPictureAt() { return firstPictureAt; },
    // Tones the speaker has taken from the programs, and its state.
    speaker() {
      return { tones: tonesSounded, running: audio !== null && audio.context.state === 'running',
        status: statusLine.textContent };
    },
  };

  // ---- start ---------------------------------------------------------------

  async function compileModule() {
    try {
      return await WebAssembly.compileStreaming(fetch('pawns.wasm'));
    } catch (e) {
      // A server that does not send the wasm type.
      const response = await fetch('pawns.wasm');
      return WebAssembly.compile(await response.arrayBuffer());
    }
  }

  async function boot() {
    saveSoundSettings();
    statusLine.textContent = 'loading';
    compiled = await compileModule();
    host = await newInstance();
    statusLine.textContent = '';
    saveSoundSettings();
    refocus();
    await startChain();
  }

  window.focus();
  refocus();
  boot().catch((error) => showNotice('The game cannot start: ' + error, null));
})();
