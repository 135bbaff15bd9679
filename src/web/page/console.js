// The page's console: the screen, the speaker, the keyboard and the
// settings file for the game's programs, which run one after another in
// fresh instances of one module, the segment copied from each to the next.
import { consoleAction, consoleTables, gameKey, pageOwnsKey } from './keys.js';
import { Picture } from './picture.js';
import { Speaker } from './speaker.js';
import { bytesToBase64, loadSoundSettings, SavedGame, SoundSaver, SpeedFile } from './storage.js';
// ---- following the game: touch keys, help, screen reader, offline ----
import { Announcer } from './announcer.js';
import { Help, helpOf } from './help.js';
import { importTable, startOffline, takeNewVersion } from './offline.js';
import { ScreenWatch } from './screen_watch.js';
import { TouchKeys, watchForTouch } from './touch_keys.js';
// ----

const VOLUME_STEP = 10;

// ?scaling=integer shows whole multiples only, as the window's
// --integer-scaling. ?seed=N fixes the random seed; &time=virtual runs the
// clock as the test console does: both only for tests.
const params = new URLSearchParams(location.search);
const integerScaling = params.get('scaling') === 'integer';
const fixedSeed = /^[0-9]{1,15}$/.test(params.get('seed') || '') ? Number(params.get('seed')) : 0;
const virtualTime = params.get('time') === 'virtual';

const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('picture'));
const screenBox = /** @type {HTMLElement} */ (document.getElementById('screen'));
const notice = /** @type {HTMLElement} */ (document.getElementById('notice'));
const noticeText = /** @type {HTMLElement} */ (document.getElementById('notice-text'));
const noticeReport = /** @type {HTMLElement} */ (document.getElementById('notice-report'));
const forgetSpeed = /** @type {HTMLButtonElement} */ (document.getElementById('forget-speed'));
const statusLine = /** @type {HTMLElement} */ (document.getElementById('status'));
const muteButton = /** @type {HTMLButtonElement} */ (document.getElementById('mute'));
const keepingLine = /** @type {HTMLElement} */ (document.getElementById('keeping'));
// An element of index.html by its id.
const byId = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

let compiled = null;    // the module, compiled once
let host = null;        // the page's own instance: segments, placement, the speaker's wave
let tables = null;      // the module's key map and program list
let current = null;     // the instance that runs (or last ran) the program
let switching = false;  // between a hand-over and the next start
let pendingKeys = [];   // typed while switching
let chainOver = false;
let frameRequested = false;
let firstPictureAt = null;

// What the storage cannot keep, said below the picture; '' takes it away.
function sayOfStorage(text) {
  if (text) console.warn('pawns: ' + text);
  keepingLine.textContent = text.charAt(0).toUpperCase() + text.slice(1);
  keepingLine.hidden = !text;
}

const speedFile = new SpeedFile(sayOfStorage);
const savedGame = new SavedGame(sayOfStorage);
const sound = loadSoundSettings();
const soundSaver = new SoundSaver(sayOfStorage);
const picture = new Picture(canvas, document.getElementById('blink-layer'), (pw, ph, w, h) => {
  const m = host.module;
  return JSON.parse(m.UTF8ToString(m._pp_web_place(pw, ph, w, h, integerScaling ? 1 : 0)));
});
const speaker = new Speaker(() => host.module, () => (current && !switching ? current.module : null), sound);

// ---- following the game ----
const help = new Help(document.getElementById('help'));
const announcer = new Announcer(document.getElementById('announcer'));
const touchKeys = new TouchKeys(document.getElementById('touch-keys'), document.getElementById('touch-buttons'),
  document.getElementById('name-field'), {
    press: (name) => {
      pushKey(gameKey({ key: name }, tables, cp437));
      screenWatch.again();
    },
    give: giveText,
    erase: (count) => { for (let n = 0; n < count; ++n) pushKey(gameKey({ key: 'Backspace' }, tables, cp437)); },
    longestName: () => host.module._pp_web_longest_player_name(),
  });
// A guest at a table is offered keys only in its own turns.
const screenWatch = new ScreenWatch([announcer, {
  show: (view) => touchKeys.show(table && table.mayType && !table.mayType() ? { ...view, keys: [], typedName: false } : view),
  busy: () => touchKeys.busy(),
}]);

function cp437(codePoint) {
  return host.module._pp_web_cp437(codePoint);
}

// The running program, while it waits for a key.
function waitingModule() {
  if (!current || switching || chainOver) return null;
  return current.module._pp_web_waiting_for_key() !== 0 ? current.module : null;
}

// The board in words, said when asked: where every piece stands, and at a
// piece choice what each would do.
function sayBoard() {
  const m = waitingModule();
  if (m) announcer.say(m.UTF8ToString(m._pp_web_board_words()));
}

// A tap or click on the picture: a piece of the player to move chooses it,
// the dice shake, wherever the screen takes that key; elsewhere nothing.
function tapPicture(event) {
  const m = waitingModule();
  const at = m && picture.nativePoint(event.clientX, event.clientY);
  if (!at || !notice.hidden || help.isOpen()) return;
  const tap = JSON.parse(m.UTF8ToString(m._pp_web_tap(at.x, at.y)));
  if (!tap) return;
  pushKey(gameKey({ key: tap.key }, tables, cp437));
  if (tap.enter) pushKey(gameKey({ key: 'Enter' }, tables, cp437));
}

// Typed text for the game, as far as it has characters for it: what was given.
function giveText(text) {
  let given = '';
  for (const character of text) {
    const key = gameKey({ key: character }, tables, cp437);
    if (key === null) continue;
    pushKey(key);
    // One the game has no glyph for only sounds its warning.
    if (key !== tables.unshown) given += character;
  }
  return given;
}
// ----

class HandOver { constructor(program) { this.program = program; } }
class ChainEnd { constructor(status) { this.status = status; } }

// ---- instances -------------------------------------------------------------

// What an instance's run-time calls on the page (src/runtime/program_backend_page.cpp).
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
  function wake(word) {
    if (!waiter || waiter.word !== word) return;
    const { wakeUp } = waiter;
    waiter = null;
    resume(wakeUp);
  }
  return {
    sleep(ms, wakeUp) {
      setTimeout(() => resume(wakeUp), ms);
    },
    waitSignal(word, seen, timeoutMs, wakeUp) {
      if (instance.module.HEAPU32[word >> 2] !== seen) {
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
    pullTone(tone) { return speaker.pullTone(tone); },
    forgetSnapshot() { savedGame.forget(); },
    setSnapshotAside(name) { return savedGame.setAside(name); },
  };
}

async function newInstance() {
  // Its module from the moment it is made; the module's hooks come first.
  /** @type {{ module: PawnsModule }} */
  const instance = { module: /** @type {any} */ (null) };
  instance.module = await createPawnsModule({
    ppConsole: hooksFor(instance),
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled));
      return {};
    },
    preRun: [(module) => speedFile.putInto(module.FS)],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  // The module's first Error keeps the frames it was made under, the last
  // instance's among them, until its stack is read: read, it lets them go,
  // or every instance of a long game would stay alive.
  void instance.module.FS.ErrnoError.prototype.stack;
  return instance;
}

function segmentBytes(instance) {
  const m = instance.module;
  return m.HEAPU8.subarray(m._pp_web_segment(), m._pp_web_segment() + m._pp_web_segment_size());
}

function writeBytes(module, bytes) {
  const at = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, at);
  module.HEAPU8[at + bytes.length] = 0;
  return at;
}

function writeString(module, text) {
  return writeBytes(module, Uint8Array.from(text, (c) => c.charCodeAt(0)));
}

async function startChain() {
  chainOver = false;
  screenWatch.reset();
  hideNotice();
  const error = host.module._pp_web_create_segment(virtualTime ? 1 : 0, fixedSeed);
  if (error) {
    showNotice('The game cannot start: ' + host.module.UTF8ToString(error), null);
    return;
  }
  // A kept game is offered before the first program, as in the window.
  const kept = savedGame.load();
  if (kept) {
    await startInstance(host, (m) => m._pp_web_offer(writeBytes(m, kept), kept.length));
    return;
  }
  await startProgram(tables.programs[0], host);
}

// Starts `program` afresh in a new instance on the segment `from` holds,
// as an exec keeps the console's memory; inside a game, what it finds is
// kept first.
async function startProgram(program, from) {
  await startInstance(from, (m) => {
    const name = writeString(m, program);
    keepSnapshot(m, name);
    m._pp_web_run(name);
  });
}

async function startInstance(from, run) {
  switching = true;
  const next = await newInstance();
  next.module.HEAPU8.set(segmentBytes(from), next.module._pp_web_segment());
  current = next;
  picture.forget();
  switching = false;
  const keys = pendingKeys;
  pendingKeys = [];
  keys.forEach(pushToGame);
  try {
    run(next.module);
  } catch (stop) {
    stopped(stop);
  }
  afterYield();
}

function keepSnapshot(module, name) {
  if (!savedGame.keeps) return;
  const length = module._pp_web_snapshot_to_keep(name);
  if (length === 0) return;
  const at = module._pp_web_snapshot_bytes();
  savedGame.keep(module.HEAPU8.subarray(at, at + length));
}

function stopped(stop) {
  if (stop instanceof HandOver) {
    speedFile.keepFrom(current.module.FS);
    if (!tables.programs.includes(stop.program)) throw new Error('no such program ' + stop.program);
    startProgram(stop.program, current).catch(cannotGoOn);
    return;
  }
  if (stop instanceof ChainEnd) {
    speedFile.keepFrom(current.module.FS);
    endOfChain(stop.status);
    return;
  }
  if (stop === 'unwind') return;
  cannotGoOn(stop);
}

function cannotGoOn(error) {
  chainOver = true;
  screenWatch.stop();
  console.error(error);
  showNotice('The game stopped: ' + error, null);
}

function endOfChain(status) {
  chainOver = true;
  present();
  screenWatch.stop();
  const m = current.module;
  if (m._pp_web_game_over(status)) savedGame.forget();
  const report = m.UTF8ToString(m._pp_web_error_report());
  if (status !== 0 && report) {
    showNotice('The game stopped with this report:', report);
  } else {
    showNotice('The game has ended.', null);
  }
  announcer.say(m.UTF8ToString(m._pp_web_chain_end_words(status)));
  byId('play-again').focus();
}

// What happens each time the program gives control back.
function afterYield() {
  if (!current || switching) return;
  speedFile.keepFrom(current.module.FS);
  speaker.wakeIfToneQueued();
  requestFrame();
  if (table && table.afterYield) table.afterYield();
}

// ---- the picture -----------------------------------------------------------

function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(() => {
    frameRequested = false;
    present();
  });
}

function present() {
  if (!current) return;
  // The canvas shows nothing until the first whole picture: the first
  // program waiting for a key, or the chain's end with what it left. A
  // guest shows what the host sends.
  const firstWhole = joiningTable || chainOver || current.module._pp_web_waiting_for_key();
  if (firstPictureAt === null && !firstWhole) return;
  picture.present(current.module);
  if (!chainOver) screenWatch.update(switching ? null : current.module);
  if (firstPictureAt === null && current.module._pp_web_waiting_for_key())
    firstPictureAt = performance.now();
}

// ---- the keyboard and the page's controls ----------------------------------

function pushKey(key) {
  if (table && table.takesKey(key)) return;
  pushToGame(key);
}

function pushToGame(key) {
  if (switching || !current) {
    pendingKeys.push(key);
    return;
  }
  current.module._pp_web_push_key(key[0], key[1], key[2]);
}

const ACTIONS = {
  help: () => help.toggle(),
  board: sayBoard,
  fullscreen: toggleFullscreen,
  mute: toggleMute,
  'volume-down': () => changeVolume(-VOLUME_STEP),
  'volume-up': () => changeVolume(VOLUME_STEP),
};

function onKeyDown(event) {
  if (!host) return;
  startSpeaker();
  // While the help is open its keys are its own; F1 and "?" close it too.
  const typing = current !== null && !switching && current.module._pp_web_line_input() !== 0;
  const action = consoleAction(event, tables, typing || event.target === touchKeys.nameField);
  if (help.isOpen() && action !== 'help') return;
  if (action) {
    // The window's screenshot keys are the browser's here.
    if (!(action in ACTIONS)) return;
    event.preventDefault();
    if (!event.repeat) ACTIONS[action]();
    return;
  }
  if (pageOwnsKey(event.target)) return;
  if (!notice.hidden) {
    if (event.key === 'Enter' && chainOver) {
      event.preventDefault();
      startChain().catch(cannotGoOn);
    }
    return;
  }
  const key = gameKey(event, tables, cp437);
  if (key === null) return;
  event.preventDefault();
  if (!chainOver) pushKey(key);
}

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

function showSound() {
  muteButton.setAttribute('aria-pressed', String(sound.muted));
  muteButton.textContent = sound.muted ? 'Sound on' : 'Mute';
  statusLine.textContent = (sound.muted ? 'sound muted' : 'volume ' + sound.volume + ' %') +
    (speaker.unavailable ? ' (' + speaker.unavailable + ')' : '');
}

// The first key or tap lets the page sound; a browser without sound plays
// silently and says so.
function startSpeaker() {
  const before = speaker.unavailable;
  speaker.start();
  if (speaker.unavailable !== before) showSound();
}

// The setting takes effect and is shown first: only keeping it may fail.
function toggleMute() {
  sound.muted = !sound.muted;
  showSound();
  soundSaver.save(sound);
}

function changeVolume(step) {
  sound.volume = Math.min(100, Math.max(0, sound.volume + step));
  sound.muted = false;
  showSound();
  soundSaver.save(sound);
}

function showNotice(text, report) {
  noticeText.textContent = text;
  noticeReport.hidden = !report;
  noticeReport.textContent = report || '';
  forgetSpeed.hidden = !(report && speedFile.stored());
  notice.hidden = false;
}

function hideNotice() {
  notice.hidden = true;
  refocus();
}

function refocus() {
  canvas.focus();
}

function onClick(id, action) {
  byId(id).addEventListener('click', () => {
    startSpeaker();
    action();
    refocus();
  });
}

onClick('fullscreen', toggleFullscreen);
onClick('mute', toggleMute);
onClick('volume-down', ACTIONS['volume-down']);
onClick('volume-up', ACTIONS['volume-up']);
byId('play-again').addEventListener('click', () => startChain().catch(cannotGoOn));
forgetSpeed.addEventListener('click', () => {
  speedFile.forget();
  startChain().catch(cannotGoOn);
});
canvas.addEventListener('pointerdown', () => { startSpeaker(); refocus(); });
canvas.addEventListener('click', tapPicture);
// ---- following the game ----
byId('help-button').addEventListener('click', () => { startSpeaker(); help.open(); });
byId('touch-keys').addEventListener('click', startSpeaker, true);
watchForTouch(() => touchKeys.turnOn());
// ----
window.addEventListener('keydown', onKeyDown, true);
window.addEventListener('resize', () => picture.draw());
document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock)
    navigator.keyboard.unlock();
  picture.draw();
});

// ---- what tests read -------------------------------------------------------

window.pawnsConsole = {
  // Where the chain is: whether the program waits for a key with none
  // queued, its end and what the page says about it.
  state() {
    if (!current || switching) return { ready: false };
    const m = current.module;
    return {
      ready: true,
      waiting: !chainOver && m._pp_web_waiting_for_key() !== 0,
      ended: chainOver,
      status: chainOver ? m._pp_web_chain_status() : null,
      report: m.UTF8ToString(m._pp_web_error_report()),
      notice: notice.hidden ? '' : noticeText.textContent,
      noticeReport: noticeReport.hidden ? '' : noticeReport.textContent,
      keeping: keepingLine.hidden ? '' : keepingLine.textContent,
    };
  },
  // The native picture on the page (before scaling; of a blinking screen
  // the on phase), RGBA as base64.
  nativePicture() {
    present();
    const image = picture.nativeImage();
    return { width: image.width, height: image.height, rgba: bytesToBase64(image.data) };
  },
  holdBlinkVisible(on) {
    picture.holdBlink = on;
    present();
  },
  firstPictureAt() { return firstPictureAt; },
  // The screen the module tells the program shows, its keys, and the text
  // and record it shows them on.
  screen() {
    present();
    const { view, module: m } = screenWatch;
    return view && {
      id: view.screen, keys: view.keys.map((k) => k.key), line: view.line,
      text: m.UTF8ToString(m._pp_web_screen_text()), record: JSON.parse(m.UTF8ToString(m._pp_web_record_json())),
    };
  },
  // Tones the speaker has taken from the programs, and its state.
  speaker() {
    return { tones: speaker.tonesSounded, running: speaker.running(), status: statusLine.textContent };
  },
};

// ---- start -----------------------------------------------------------------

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
  statusLine.textContent = 'loading';
  if (await takeNewVersion()) return;
  if (joiningTable) {
    await bootGuest();
    return;
  }
  [compiled] = await Promise.all([compileModule(), savedGame.claim()]);
  host = await newInstance();
  tables = consoleTables(host.module);
  help.fill(helpOf(host.module));
  showSound();
  refocus();
  await startChain();
  if (location.hash === '#host') await openTable('host');
}

// ---- a table on the network (src/web/table) ---------------------------------
// Nothing of it loads unless this tab hosts a table or joins one. A guest
// runs no game: the page's own instance holds the screen the host sends.
let table = null;
const joiningTable = location.hash.startsWith('#table=');
const playOnline = byId('play-online');
playOnline.hidden = joiningTable;

async function openTable(role) {
  playOnline.hidden = true;
  const tableModule = await importTable(role === 'host' ? '#host' : location.hash);
  if (!tableModule) return;
  table = await tableModule.startTable(role, {
    module: () => (current && !switching ? current.module : null),
    ownModule: () => host.module,
    waitingForKey: () => Boolean(current && !switching && !chainOver && current.module._pp_web_waiting_for_key()),
    pushToGame,
    requestFrame,
    tonesQueued: () => speaker.wakeIfToneQueued(),
  });
  window.pawnsTable = table;
}

async function bootGuest() {
  compiled = await compileModule();
  host = await newInstance();
  tables = consoleTables(host.module);
  help.fill(helpOf(host.module));
  host.module._pp_web_create_segment(0, 0);
  current = host;
  showSound();
  refocus();
  await openTable('guest');
}

playOnline.addEventListener('click', () => openTable('host').catch((error) => {
  console.error(error);
  playOnline.hidden = false;
}));
// ---- end of the table ---------------------------------------------------------

window.focus();
refocus();
boot().catch((error) => showNotice('The game cannot start: ' + error, null));
startOffline(statusLine);
