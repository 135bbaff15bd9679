// The speaker: the module's band-limited square wave, played through
// WebAudio, with the player's volume and mute.

const SPEAKER_BUFFER = 1024;
const FULL_VOLUME_AMPLITUDE = 0.4;
const SPEAKER_REST_MS = 1000;
const TONE_BYTES = 24;  // sizeof(ToneEvent)

export class Speaker {
  // `wave()` is the module holding the wave; `program()` the one whose
  // tones it plays, or null while there is none.
  constructor(wave, program, settings) {
    this.wave = wave;
    this.program = program;
    this.settings = settings;
    /** @type {{ context: AudioContext, node: AudioNode, silentSince: number } | null} */
    this.audio = null;
    this.unavailable = '';  // why there is no sound, once that is known
    this.tonesSounded = 0;
  }

  // Browsers let a page sound only after the user did something: the first
  // key or click starts the speaker.
  // A browser that cannot make the audio plays the game silently, once
  // said: the key that started it still reaches the game.
  start() {
    if (this.audio || this.unavailable) return;
    try {
      this.open();
    } catch (error) {
      const failure = /** @type {any} */ (error);  // whatever the browser threw
      this.unavailable = 'no sound: ' + (failure && failure.message ? failure.message : String(failure));
      console.warn('pawns: ' + this.unavailable);
    }
  }

  open() {
    if (typeof AudioContext !== 'function') throw new Error('this browser has no WebAudio');
    const context = new AudioContext();
    if (typeof context.createScriptProcessor !== 'function') {
      context.close().catch(() => {});
      throw new Error('this browser\'s WebAudio cannot play generated sound');
    }
    const node = context.createScriptProcessor(SPEAKER_BUFFER, 0, 1);
    this.audio = { context, node, silentSince: performance.now() };
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const m = this.wave();
      const at = m._pp_web_speaker_fill(out.length, context.sampleRate, this.amplitude()) >> 2;
      out.set(m.HEAPF32.subarray(at, at + out.length));
      this.restWhenSilent();
    };
    node.connect(context.destination);
  }

  amplitude() {
    const { muted, volume } = this.settings;
    return muted ? 0 : (FULL_VOLUME_AMPLITUDE * volume) / 100;
  }

  // A silent speaker stops its audio callbacks, so a waiting tab costs
  // nothing; the next tone wakes it.
  restWhenSilent() {
    if (!this.audio) return;
    const now = performance.now();
    if (!this.wave()._pp_web_speaker_drained() || this.tonesQueued()) {
      this.audio.silentSince = now;
      return;
    }
    if (now - this.audio.silentSince > SPEAKER_REST_MS && this.audio.context.state === 'running') {
      this.audio.context.suspend();
      this.wave()._pp_web_speaker_restart();
    }
  }

  tonesQueued() {
    const m = this.program();
    return m !== null && m._pp_web_tones_queued() !== 0;
  }

  wakeIfToneQueued() {
    const audio = this.audio;
    if (audio && audio.context.state === 'suspended' && this.tonesQueued()) {
      audio.silentSince = performance.now();
      audio.context.resume();
    }
  }

  // The wave takes the program's next tone into its memory at `into`.
  pullTone(into) {
    const m = this.program();
    if (m === null) return 0;
    const tone = m._pp_web_pop_tone();
    if (!tone) return 0;
    this.wave().HEAPU8.set(m.HEAPU8.subarray(tone, tone + TONE_BYTES), into);
    ++this.tonesSounded;
    return 1;
  }

  running() {
    return this.audio !== null && this.audio.context.state === 'running';
  }
}
