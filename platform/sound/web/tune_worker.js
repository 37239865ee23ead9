// The page's tune decoder, in a worker of its own so that decoding never holds up the game's
// frames: the page (audio.js) sends a tune's Ogg Vorbis file, and gets back its length, then
// its samples a piece at a time, each piece handed over rather than copied. The decoding is
// stb_vorbis in a small program of its own (zandorax_tunes.wasm, tune_worker_exports.cpp),
// so every browser plays the same samples, with or without an Ogg codec of its own.
'use strict';

/**
 * @typedef {object} ZxTuneProgram the decoder's exports (tune_worker_exports.cpp)
 * @property {WebAssembly.Memory} memory
 * @property {() => void} _initialize
 * @property {(size: number) => number} zx_tune_bytes
 * @property {() => number} zx_tune_open
 * @property {() => number} zx_tune_error
 * @property {() => number} zx_tune_channels
 * @property {() => number} zx_tune_rate
 * @property {() => number} zx_tune_frames
 * @property {(frames: number) => number} zx_tune_decode
 * @property {(channel: number) => number} zx_tune_samples
 */

const ZxTuneWorker = {
  // The first piece, about a third of a second, is there at once for the tune to start on;
  // the later ones are four times as long, so that the page handles a quarter as many.
  FIRST_FRAMES: 16384,
  PIECE_FRAMES: 65536,
  // Longer than any tune: a damaged file's claim of hours is not believed.
  MAX_SECONDS: 15 * 60,
  /** @type {Promise<ZxTuneProgram> | null} */
  program: null,
  job: 0,  // the newest request; an older one stops at its next look
  /** @type {(() => void) | null} the decoding waiting for the page to take its last piece */
  wake: null,

  /** @returns {Promise<ZxTuneProgram>} */
  load() {
    const imports = {
      env: { emscripten_notify_memory_growth() {} },
      wasi_snapshot_preview1: {
        /** @param {number} code */
        proc_exit(code) { throw new Error(`the tune decoder stopped (${code})`); },
      },
    };
    const url = 'zandorax_tunes.wasm';
    /** @param {WebAssembly.WebAssemblyInstantiatedSource} made */
    const ready = (made) => {
      const program = /** @type {ZxTuneProgram} */ (/** @type {unknown} */ (made.instance.exports));
      program._initialize();
      return program;
    };
    const whole = () => fetch(url).then((r) => {
      if (!r.ok) throw new Error(`${url}: ${r.status}`);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.instantiate(bytes, imports)).then(ready);
    // A server that gives the program another type than application/wasm still serves it.
    if (!WebAssembly.instantiateStreaming) return whole();
    return WebAssembly.instantiateStreaming(fetch(url), imports).then(ready, whole);
  },

  /**
   * A request without a file only stops the one under way (and loads the program early).
   * @param {{ job: number, bytes?: ArrayBuffer }} request
   */
  async decode(request) {
    const { job, bytes } = request;
    this.job = job;
    /** @param {string} error */
    const fail = (error) => postMessage({ job, error });
    let program;
    try {
      this.program = this.program || this.load();
      program = await this.program;
    } catch (e) {
      this.program = null;
      fail(e instanceof Error ? e.message : String(e));
      return;
    }
    if (this.job !== job || !bytes) return;
    const size = bytes.byteLength;
    const at = program.zx_tune_bytes(size);
    if (!at && size) {
      fail('out of memory');
      return;
    }
    new Uint8Array(program.memory.buffer, at, size).set(new Uint8Array(bytes));
    if (!program.zx_tune_open()) {
      fail(this.text(program, program.zx_tune_error()));
      return;
    }
    const channels = program.zx_tune_channels(), rate = program.zx_tune_rate();
    const frames = program.zx_tune_frames() >>> 0;
    if (!frames || frames > rate * this.MAX_SECONDS) {
      fail(frames ? `it claims to last ${Math.round(frames / rate)} s` : 'its length is unknown');
      return;
    }
    postMessage({ job, channels, rate, frames });
    let done = 0;
    for (;;) {
      const n = Math.min(program.zx_tune_decode(done ? this.PIECE_FRAMES : this.FIRST_FRAMES), frames - done);
      if (n <= 0) break;
      /** @type {Float32Array<ArrayBuffer>[]} */
      const planes = [];
      for (let c = 0; c < channels; ++c) {
        // The memory may have grown (a new buffer) since the last piece.
        planes.push(new Float32Array(program.memory.buffer, program.zx_tune_samples(c), n).slice());
      }
      postMessage({ job, at: done, planes }, planes.map((p) => p.buffer));
      done += n;
      // One piece at a time: the next waits until the page has taken this one, so that a
      // busy page (a slow phone) is never handed a pile of them between two of its frames.
      // A newer request wakes it too, and it stops.
      await new Promise((resolve) => { this.wake = () => resolve(undefined); });
      if (this.job !== job) return;
    }
    postMessage({ job, end: done });
  },

  /**
   * @param {ZxTuneProgram} program
   * @param {number} at a zero-ended string in the program's memory
   */
  text(program, at) {
    const bytes = new Uint8Array(program.memory.buffer, at);
    const end = bytes.indexOf(0);
    return new TextDecoder().decode(bytes.subarray(0, end < 0 ? 0 : end));
  },
};

onmessage = (e) => {
  if (e.data.taken === undefined) ZxTuneWorker.decode(e.data);
  const wake = ZxTuneWorker.wake;
  ZxTuneWorker.wake = null;
  if (wake) wake();
};
