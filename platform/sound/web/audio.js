// The page's sound: one tune at a time and one effect at a time through Web Audio, as the
// desktop's music device and effect channel behave. Effects come from the game's packed
// data; tunes are fetched from the page's data/ folder when first opened. Browsers let sound start only after a
// key press or a click, so the context is made then (unlock); a tune asked for before that
// starts from its beginning once it can be heard, and its end is judged from when it started
// (behaviour.md [web]). The sound switch silences the output and nothing else, so the game's
// tunes keep their time. As on the desktop, silence costs nothing: after a while without a
// sound the context is suspended, and the next tune or effect resumes it.
// No sound goes through the browser's own decoders, which differ (Safari has long had no Ogg
// Vorbis): the effects are plain WAVE read here, the tunes are decoded by the page's own
// decoder in a worker (tune_worker.js), and the first second of a tune plays while the rest
// is still decoding.
'use strict';

/**
 * @typedef {object} ZxSound a file of sound
 * @property {Uint8Array<ArrayBuffer> | null} bytes a tune's file (null while fetched; an effect keeps none)
 * @property {AudioBuffer | null} buffer the samples: an effect's all at once, a tune's as they are decoded
 * @property {number} decoded frames of the buffer filled so far, from its start
 * @property {number} frames the sound's length (a tune's as its file declares, until decoded to its end)
 * @property {boolean} complete
 * @property {number} job the decoder's request for it; 0 while none is under way
 * @property {boolean} failed
 * @property {boolean} [tune] fetched beside the page, and decoded only while it is the open tune
 *
 * @typedef {object} ZxMusic the open tune
 * @property {string} path
 * @property {ZxSound} sound
 * @property {boolean} wanted
 * @property {AudioBufferSourceNode[]} sources its pieces, each starting where the one before ends
 * @property {number} startsAt the context's time of its first frame
 * @property {number} scheduled frames the sources cover
 * @property {number} endsAt
 *
 * @typedef {{ job: number, error?: string, channels?: number, rate?: number, frames?: number,
 *             at?: number, planes?: Float32Array<ArrayBuffer>[], end?: number }} ZxTuneMessage
 *   what the decoder says of a request: its failure; its format and length; a piece; its end
 */

class ZxAudio {
  constructor() {
    /** @type {AudioContext | null} */
    this.ctx = null;
    /** @type {GainNode | null} */
    this.out = null;
    /** @type {AnalyserNode | null} */
    this.analyser = null;
    /** @type {Map<string, ZxSound>} */
    this.sounds = new Map();
    /** @type {ZxMusic | null} */
    this.music = null;
    /** @type {AudioBufferSourceNode | null} */
    this.effect = null;
    this.effectEndsAt = 0;
    this.heardAt = 0;         // performance.now() when something last sounded
    this.quietTimer = 0;
    this.muted = false;       // the page's sound switch: everything plays on, unheard
    this.quietMs = 0;         // silence this long suspends the context: the game's rule, told by it
    /** @type {{path: string, bytes: Uint8Array<ArrayBuffer>, loop: boolean, at: number} | null} asked for before there was sound */
    this.earlyEffect = null;
    /** @type {Worker | null} the tunes' decoder, from the first key press on */
    this.decoder = null;
    this.jobs = 0;
    /** @type {Map<number, ZxSound>} the tunes being decoded, by request */
    this.decoding = new Map();
    // The decoder's messages are taken on the page's main thread, which the game's frames
    // share: a piece's copy, and the tune's buffer made once its length is known, take
    // milliseconds on a slow phone, so they wait for a sleep of the game's with room for
    // them, and never hold up its next frame.
    /** @type {ZxTuneMessage[]} in their order */
    this.waiting = [];
    this.gameAwakeAt = Infinity;  // performance.now() when the game's sleep ends (Infinity: no game)
    this.takeTimer = 0;           // the look at the start of the game's next sleep
    this.lastTimer = 0;           // the latest a message waits, whatever the sleeps
    // What taking a message of each kind costs, in ms, as an average of the last ones taken
    // (a piece's copy varies with what else the page does); to start with, about what a
    // phone six times slower than a desktop takes. The first piece also starts the tune.
    this.costMs = { buffer: 3, first: 12, piece: 8 };
  }

  /**
   * The game goes to sleep for ms: a message waiting may fit in now.
   * @param {number} ms
   */
  gameSleeps(ms) {
    this.gameAwakeAt = performance.now() + ms;
    if (this.waiting.length && !this.takeTimer) this.takeTimer = setTimeout(() => {
      this.takeTimer = 0;
      this.takeWaiting(false);
    }, 0);
  }

  /**
   * The kind of a message of the decoder's, as far as its cost goes (null: next to nothing).
   * @param {ZxTuneMessage} message
   * @returns {'buffer' | 'first' | 'piece' | null}
   */
  static kindOf(message) {
    if (message.planes) return message.at ? 'piece' : 'first';
    return message.frames !== undefined && message.channels ? 'buffer' : null;
  }

  /**
   * Whether the game's sleep has room for taking the message now.
   * @param {ZxTuneMessage} message
   */
  roomFor(message) {
    const kind = ZxAudio.kindOf(message);
    if (!kind) return true;
    const ms = this.costMs[kind] * ZxAudio.COST_SPARE + ZxAudio.COST_SPARE_MS;
    return performance.now() + ms <= this.gameAwakeAt;
  }

  /**
   * Takes the waiting messages that fit in the game's sleep, in their order; forced, the
   * first one whatever the room.
   * @param {boolean} force
   */
  takeWaiting(force) {
    const before = this.waiting.length;
    while (this.waiting.length && (force || this.roomFor(this.waiting[0]))) {
      force = false;
      this.take(/** @type {ZxTuneMessage} */ (this.waiting.shift()));
    }
    if (this.waiting.length === before && this.lastTimer) return;
    clearTimeout(this.lastTimer);
    this.lastTimer = 0;
    if (!this.waiting.length) return;
    // A game that keeps no sleep long enough still gets its tune, a little late.
    this.lastTimer = setTimeout(() => {
      this.lastTimer = 0;
      this.takeWaiting(true);
    }, ZxAudio.LONGEST_WAIT_MS);
  }

  /**
   * The game tells its rules once it runs; until then nothing is suspended for silence.
   * @param {number} ms
   */
  setQuietMs(ms) {
    this.quietMs = ms;
    this.quietLater();
  }

  /** @param {boolean} muted */
  setMuted(muted) {
    this.muted = muted;
    if (this.out) this.out.gain.value = muted ? 0 : 1;
  }

  // From the first key press, click or touch's end on (a finger coming down is no gesture a
  // phone's browser starts sound from); later calls are harmless.
  unlock() {
    if (!this.ctx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      // A buffer of 30 ms, a fraction of a game frame (70 ms): the audio thread wakes a third
      // as often as with the browser's smallest, which matters more on a busy machine.
      try {
        this.ctx = new Context({ latencyHint: ZxAudio.LATENCY_S });
      } catch (e) {
        this.ctx = new Context();
      }
      this.analyser = this.ctx.createAnalyser();
      this.analyser.fftSize = 2048;
      this.out = this.ctx.createGain();
      this.out.gain.value = this.muted ? 0 : 1;
      this.out.connect(this.analyser);
      this.analyser.connect(this.ctx.destination);
      this.startDecoder();
      for (const sound of this.sounds.values()) this.decode(sound);
      this.heardAt = performance.now();
      this.quietLater();
      // The effect of the press this gesture ends (a tap's start sound) is heard after all.
      const early = this.earlyEffect;
      this.earlyEffect = null;
      if (early && performance.now() - early.at < ZxAudio.EARLY_EFFECT_MS) this.effectPlay(early.path, early.bytes, early.loop);
    }
    if (this.ctx.state !== 'running') this.ctx.resume().then(() => this.startWanted(), () => {});
    this.startWanted();
  }

  // The decoder starts with the sound, so that its program is ready by the first tune.
  startDecoder() {
    if (this.decoder) return;
    try {
      this.decoder = new Worker('tune_worker.js');
    } catch (e) {
      console.warn('The tunes stay silent: this browser cannot run their decoder (' + String(e) + ').');
      return;
    }
    this.decoder.onmessage = (e) => this.decoded(e.data);
    this.decoder.onerror = (e) => {
      e.preventDefault();
      console.warn('The tunes stay silent: their decoder did not start (' + (e.message || 'no worker script') + ').');
      for (const sound of this.decoding.values()) sound.failed = true;
      this.decoding.clear();
      this.decoder = null;
    };
    this.decoder.postMessage({ job: 0 });
  }

  /**
   * An effect from the packed data: read at once, no decoder needed.
   * @param {string} path
   * @param {Uint8Array<ArrayBuffer>} bytes
   */
  sound(path, bytes) {
    let sound = this.sounds.get(path);
    if (!sound) {
      const buffer = ZxAudio.parseWave(bytes);
      sound = {
        bytes: null, buffer, decoded: buffer ? buffer.length : 0, frames: buffer ? buffer.length : 0,
        complete: !!buffer, job: 0, failed: !buffer,
      };
      this.sounds.set(path, sound);
    }
    return sound;
  }

  /** @param {string} path a file beside the page ("/data/x.ogg" is fetched as "data/x.ogg") */
  fetched(path) {
    let sound = this.sounds.get(path);
    // A tune whose download failed is fetched again when next opened: the server or the
    // network may be back, or the service worker may have kept it since.
    if (sound && sound.tune && sound.failed && !sound.bytes) sound = undefined;
    if (!sound) {
      /** @type {ZxSound} */
      const tune = { bytes: null, buffer: null, decoded: 0, frames: 0, complete: false, job: 0, failed: false, tune: true };
      this.sounds.set(path, tune);
      fetch(path.replace(/^\/+/, '')).then((r) => {
        if (!r.ok) throw new Error(`${r.status}`);
        return r.arrayBuffer();
      }).then((data) => {
        tune.bytes = new Uint8Array(data);
        this.decode(tune);
      }, () => {
        tune.failed = true;
      });
      sound = tune;
    }
    this.decode(sound);
    return sound;
  }

  /**
   * A tune's file to the decoder, which sends back its samples a piece at a time.
   * @param {ZxSound} sound
   */
  decode(sound) {
    if (!sound.tune || sound.buffer || sound.job || sound.failed || !sound.bytes || !this.ctx) return;
    if (this.music && this.music.sound !== sound) return;  // only the open tune
    if (!this.decoder) {
      sound.failed = true;
      return;
    }
    sound.job = ++this.jobs;
    this.decoding.set(sound.job, sound);
    // The decoder takes a copy: the file stays here for the next time the tune is opened.
    const bytes = sound.bytes.slice().buffer;
    this.decoder.postMessage({ job: sound.job, bytes }, [bytes]);
  }

  /** @param {ZxTuneMessage} message */
  decoded(message) {
    const waited = this.waiting.length > 0;
    if (!waited && this.roomFor(message)) {
      this.take(message);
      return;
    }
    this.waiting.push(message);
    if (!waited) this.takeWaiting(false);
  }

  /** @param {ZxTuneMessage} message */
  take(message) {
    const kind = ZxAudio.kindOf(message);
    const t0 = performance.now();
    this.apply(message);
    if (kind) this.costMs[kind] += (performance.now() - t0 - this.costMs[kind]) * ZxAudio.COST_WEIGHT;
  }

  /** @param {ZxTuneMessage} message */
  apply(message) {
    const sound = this.decoding.get(message.job);
    if (!sound || !this.ctx) return;
    if (message.error !== undefined) {
      // A file that cannot be decoded plays as silence, as a missing one does on the desktop.
      console.warn(`A tune stays silent: ${message.error}.`);
      this.stopDecoding(sound);
      sound.failed = true;
    } else if (message.frames !== undefined && message.channels && message.rate) {
      try {
        sound.buffer = this.ctx.createBuffer(message.channels, message.frames, message.rate);
      } catch (e) {
        console.warn(`A tune stays silent: no room for its ${Math.round(message.frames / message.rate)} s (${String(e)}).`);
        this.stopDecoding(sound);
        sound.failed = true;
        return;
      }
      sound.frames = message.frames;
      sound.decoded = 0;
    } else if (message.planes && message.at !== undefined && sound.buffer) {
      const buffer = sound.buffer;
      message.planes.forEach((plane, c) => buffer.copyToChannel(plane, c, message.at));
      sound.decoded = message.at + message.planes[0].length;
      if (this.decoder) this.decoder.postMessage({ taken: message.job });  // the next piece, please
      this.startWanted();
    } else if (message.end !== undefined && sound.buffer) {
      this.stopDecoding(sound);
      // A file damaged towards its end holds less than it declares: the tune ends there.
      sound.frames = Math.min(message.end, sound.frames);
      sound.complete = true;
      const m = this.music;
      if (m && m.sound === sound && m.sources.length) m.endsAt = m.startsAt + sound.frames / sound.buffer.sampleRate;
      this.startWanted();
    }
  }

  /** @param {ZxSound} sound */
  stopDecoding(sound) {
    this.decoding.delete(sound.job);
    sound.job = 0;
  }

  /** @param {string} path */
  musicOpen(path) {
    this.musicClose();
    // A decoded tune is tens of megabytes: only the open one is kept so, the others as
    // their files, decoded again when next opened (one being decoded is let go at once).
    for (const [other, sound] of this.sounds) {
      if (!sound.tune || other === path) continue;
      if (sound.job && this.decoder) {
        this.stopDecoding(sound);
        this.decoder.postMessage({ job: 0 });
      }
      sound.buffer = null;
      sound.decoded = 0;
      sound.complete = false;
    }
    this.music = { path, sound: this.fetched(path), wanted: false, sources: [], startsAt: 0, scheduled: 0, endsAt: 0 };
    this.decode(this.music.sound);
  }

  musicPlay() {
    if (!this.music) return;
    this.stopMusicSource();
    this.music.wanted = true;
    this.startWanted();
  }

  musicStop() {
    if (!this.music) return;
    this.heard();
    this.stopMusicSource();
    this.music.wanted = false;
    this.quietLater();
  }

  musicClose() {
    this.musicStop();
    this.music = null;
  }

  // 0: nothing open, 1: stopped (or played to its end), 2: playing or about to.
  musicMode() {
    const m = this.music;
    if (!m) return 0;
    if (m.sources.length && this.ctx) return this.ctx.currentTime >= m.endsAt ? 1 : 2;
    return m.wanted && !m.sound.failed ? 2 : 1;
  }

  // Something to hear now: a tune playing to its end, or an effect.
  audible() {
    if (!this.ctx) return false;
    const m = this.music;
    const now = this.ctx.currentTime;
    return !!(m && (m.sources.length ? now < m.endsAt : m.wanted && !m.sound.failed)) || (!!this.effect && now < this.effectEndsAt);
  }

  heard() {
    if (this.audible()) this.heardAt = performance.now();
  }

  // Milliseconds until what is heard now ends (Infinity for a looping effect).
  soundLeftMs() {
    if (!this.ctx) return 0;
    const m = this.music;
    const now = this.ctx.currentTime;
    let end = now;
    if (m && m.sources.length) end = Math.max(end, m.endsAt);
    if (this.effect) end = Math.max(end, this.effectEndsAt);
    return (end - now) * 1000;
  }

  // The next look for silence, when the page can first have been quiet for quietMs: a
  // steady tick would wake the page all through a tune. A stop or a new sound looks again.
  quietLater() {
    if (!this.ctx || !this.quietMs) return;
    clearTimeout(this.quietTimer);
    const now = performance.now();
    const quietFrom = this.audible() ? now + this.soundLeftMs() : this.heardAt;
    const wait = Math.min(Math.max(quietFrom + this.quietMs - now, this.quietMs / 5), this.quietMs * 20);
    this.quietTimer = setTimeout(() => this.quietCheck(), wait);
  }

  quietCheck() {
    if (!this.ctx) return;
    const now = performance.now();
    const audible = this.audible();
    if (audible) this.heardAt = now;
    // Once suspended, and silent, the next sound's wake looks again.
    if (!audible && this.ctx.state === 'running' && now - this.heardAt > this.quietMs) this.ctx.suspend();
    else if (audible || this.ctx.state === 'running') this.quietLater();
  }

  // A suspended context resumes for the next sound (the first one needs a key or a click).
  wake() {
    this.heardAt = performance.now();
    if (this.ctx && this.ctx.state === 'suspended') this.ctx.resume().then(() => this.startWanted(), () => {});
    this.quietLater();
  }

  // The open tune starts once its first piece is decoded, and each piece decoded meanwhile
  // is put after the ones before, to the frame; once it is all decoded, the rest plays from
  // the whole tune, which the tune's next start then plays alone.
  startWanted() {
    const m = this.music;
    if (m && m.wanted && !m.sources.length) this.wake();
    if (!m || !m.wanted || !m.sound.buffer || !this.ctx || !this.out || this.ctx.state !== 'running') return;
    const sound = m.sound, buffer = m.sound.buffer, ctx = this.ctx;
    const rate = buffer.sampleRate, least = Math.round(rate * ZxAudio.PIECE_S);
    if (!m.sources.length) {
      if (!sound.complete && sound.decoded < least) return;
      // Pieces to follow are put after this one by its time: it must not start later than
      // asked, which a busy audio thread could make of a start only just ahead.
      m.startsAt = ctx.currentTime + (sound.complete ? ZxAudio.LATENCY_S : ZxAudio.FIRST_LEAD_S);
      m.scheduled = 0;
    }
    while (m.scheduled < sound.frames) {
      // A piece is copied out of the tune while it decodes: no longer than LONGEST_COPY_S, so
      // that no one message takes long; the rest is put on as the next ones come.
      const from = m.scheduled, to = sound.complete ? sound.frames : Math.min(sound.decoded, from + Math.round(rate * ZxAudio.LONGEST_COPY_S));
      // While the tune decodes, the next piece waits until the ones before are about to
      // run out: by then it is often all there, and the rest goes on in one piece.
      if (!sound.complete && (to - from < least || (m.sources.length && m.startsAt + from / rate - ctx.currentTime > ZxAudio.AHEAD_S))) break;
      // Decoding fell behind the tune (a very slow machine): the rest comes late, not cut.
      const earliest = ctx.currentTime + ZxAudio.LATENCY_S;
      if (m.startsAt + from / rate < earliest) m.startsAt = earliest - from / rate;
      const source = ctx.createBufferSource();
      if (sound.complete) {
        source.buffer = buffer;
        source.start(m.startsAt + from / rate, from / rate, (to - from) / rate);
      } else {
        const piece = ctx.createBuffer(buffer.numberOfChannels, to - from, rate);
        for (let c = 0; c < buffer.numberOfChannels; ++c) piece.copyToChannel(buffer.getChannelData(c).subarray(from, to), c);
        source.buffer = piece;
        source.start(m.startsAt + from / rate);
      }
      source.connect(this.out);
      m.sources.push(source);
      m.scheduled = to;
    }
    m.endsAt = m.startsAt + sound.frames / rate;
  }

  stopMusicSource() {
    const m = this.music;
    if (!m) return;
    for (const source of m.sources) {
      source.stop();
      source.disconnect();
    }
    m.sources = [];
    m.scheduled = 0;
  }

  /**
   * @param {string} path
   * @param {Uint8Array<ArrayBuffer>} bytes
   * @param {boolean} loop
   * @returns {number} the effect's length in milliseconds (0 when it cannot play)
   */
  effectPlay(path, bytes, loop) {
    this.effectStop();
    const sound = this.sound(path, bytes);
    // Without a gesture yet there is no sound to make; the effect is a moment long anyway,
    // unless the gesture is a touch still under way (unlock plays it).
    if (!this.ctx) this.earlyEffect = { path, bytes, loop, at: performance.now() };
    if (!this.ctx || !this.out || !sound.buffer) return 0;
    const source = this.ctx.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = loop;
    source.connect(this.out);
    this.wake();
    source.start();  // on a context still resuming, it plays as soon as the context runs
    this.effect = source;
    this.effectEndsAt = loop ? Infinity : this.ctx.currentTime + sound.buffer.duration;
    return sound.buffer.duration * 1000;
  }

  effectStop() {
    this.earlyEffect = null;
    if (!this.effect) return;
    this.heard();
    this.effect.stop();
    this.effect.disconnect();
    this.effect = null;
    this.quietLater();
  }

  // For the tests and the curious: what is playing and how loud the output is now.
  status() {
    let level = 0;
    if (this.analyser) {
      const samples = new Float32Array(this.analyser.fftSize);
      this.analyser.getFloatTimeDomainData(samples);
      for (const v of samples) level = Math.max(level, Math.abs(v));
    }
    const m = this.music;
    return {
      context: this.ctx ? this.ctx.state : 'none',
      music: m ? m.path : '',
      musicMode: this.musicMode(),
      musicStarted: !!(m && m.sources.length),
      level,
    };
  }

  static get LATENCY_S() { return 0.03; }
  // How long a finger may rest before the touch's end that starts the sound (a tap is shorter).
  static get EARLY_EFFECT_MS() { return 1000; }
  // A tune starts once this much is decoded, and is scheduled in pieces no shorter.
  static get PIECE_S() { return 0.3; }
  // The longest piece of a tune still decoding that is copied out for playing at once.
  static get LONGEST_COPY_S() { return 1.5; }
  // The next piece goes on this long before the ones before run out: time enough for a
  // busy page to see a decoded piece's message.
  static get AHEAD_S() { return 0.25; }
  // How far ahead a tune that is still decoding starts.
  static get FIRST_LEAD_S() { return 0.1; }
  // A decoded piece is taken in a sleep of the game's with room for its cost as measured,
  // times this, and this many ms more (the timer may fire early by a little). The average
  // cost gives the newest this weight.
  static get COST_SPARE() { return 1.25; }
  static get COST_WEIGHT() { return 0.3; }
  static get COST_SPARE_MS() { return 1; }
  // The longest a decoded piece waits for such a sleep: the next piece of a tune goes on
  // AHEAD_S before the last runs out, so this is well within it.
  static get LONGEST_WAIT_MS() { return 150; }

  // PCM WAV straight into a buffer, in every format the game's effect check lets through
  // (8 to 32-bit integers, 32-bit float): no waiting on a decoder, so an effect asked for at
  // the first key press plays at once. As the check reads it: the first format, then the
  // first data after it.
  /** @param {Uint8Array} bytes */
  static parseWave(bytes) {
    if (typeof AudioBuffer === 'undefined' || bytes.length < 12) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    /** @param {number} at */
    const tag = (at) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    if (tag(0) !== 'RIFF' || tag(8) !== 'WAVE') return null;
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
      const id = tag(at);
      const size = view.getUint32(at + 4, true);
      const body = at + 8;
      if (id === 'fmt ' && size >= 16 && !format) {
        let code = view.getUint16(body, true);
        // WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of its GUID.
        if (code === 0xFFFE) code = size >= 40 && body + 26 <= bytes.length ? view.getUint16(body + 24, true) : 0;
        format = { code, channels: view.getUint16(body + 2, true), rate: view.getUint32(body + 4, true), bits: view.getUint16(body + 14, true) };
      } else if (id === 'data' && format) {
        const { code, bits, channels } = format;
        /** @type {((p: number) => number) | null} */
        const read = code === 1 && bits === 8 ? (p) => (bytes[p] - 128) / 128
          : code === 1 && bits === 16 ? (p) => view.getInt16(p, true) / 32768
          : code === 1 && bits === 24 ? (p) => ((view.getUint8(p + 2) << 24 | view.getUint16(p, true) << 8) >> 8) / 8388608
          : code === 1 && bits === 32 ? (p) => view.getInt32(p, true) / 2147483648
          : code === 3 && bits === 32 ? (p) => view.getFloat32(p, true)
          : null;
        if (!read || channels < 1) return null;
        const step = bits / 8;
        const frames = Math.floor(Math.min(size, bytes.length - body) / (step * channels));
        if (frames < 1) return null;
        let buffer;
        try {
          buffer = new AudioBuffer({ length: frames, numberOfChannels: channels, sampleRate: format.rate });
        } catch (e) {
          return null;
        }
        for (let c = 0; c < channels; ++c) {
          const out = buffer.getChannelData(c);
          for (let i = 0; i < frames; ++i) out[i] = read(body + (i * channels + c) * step);
        }
        return buffer;
      }
      at = body + size + (size & 1);
    }
    return null;
  }
}
