// A recorded game as a link: the replay file itself, deflated and written URL-safe in the
// address's fragment, which browsers never send to a server, so nobody keeps the game but
// the link. The fragment is "zxr1." and then, in base64url: the replay's length and its
// FNV-1a (4 bytes each, big-endian), then its deflated bytes. A link cut short or changed
// fails the length or the sum, or the stream itself, and is told apart from a good one
// before the game sees it.
'use strict';

class ZxShareLink {
  // The fragment's mark and its format's version: a link of another version is told as such.
  static get MARK() { return 'zxr'; }
  static get VERSION() { return 1; }
  // Browsers open addresses of up to 2 MB (Chromium's limit; Firefox's is larger): a longer
  // link could not be opened, so none is made.
  static get LONGEST_LINK() { return 2 * 1024 * 1024; }

  /**
   * Whether the fragment (without its '#') is meant to be a shared game, good or bad.
   * @param {string} fragment
   */
  static carriesGame(fragment) { return fragment.startsWith(ZxShareLink.MARK); }

  // Whether this browser can pack and unpack a link.
  static get supported() {
    return typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';
  }

  /**
   * The page's address carrying the replay; null when it would be longer than browsers open.
   * @param {Uint8Array<ArrayBuffer>} replay
   * @param {string} page the page's address without a fragment
   */
  static async make(replay, page) {
    const packed = new Uint8Array(await new Response(
      new Blob([replay]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
    const data = new Uint8Array(8 + packed.length);
    const view = new DataView(data.buffer);
    view.setUint32(0, replay.length);
    view.setUint32(4, ZxShareLink.sum(replay));
    data.set(packed, 8);
    const link = `${page}#${ZxShareLink.MARK}${ZxShareLink.VERSION}.${ZxShareLink.toBase64Url(data)}`;
    return link.length <= ZxShareLink.LONGEST_LINK ? link : null;
  }

  /**
   * The replay a fragment carries; throws an Error whose message is for the player when it
   * is damaged, of another version or larger than the game reads.
   * @param {string} fragment without its '#'
   * @param {number} largest the largest replay file the game reads, in bytes
   * @returns {Promise<Uint8Array<ArrayBuffer>>}
   */
  static async open(fragment, largest) {
    const damaged = new Error('This link is damaged (cut short or changed): the game in it cannot be played back.');
    const head = new RegExp(`^${ZxShareLink.MARK}(\\d+)\\.`).exec(fragment);
    if (!head) throw damaged;
    if (Number(head[1]) !== ZxShareLink.VERSION) {
      throw new Error('This link was made by another version of the game: its game cannot be played back here.');
    }
    if (!ZxShareLink.supported) throw new Error('This browser cannot unpack a shared game (it lacks DecompressionStream).');
    const text = fragment.slice(head[0].length);
    // More than a replay of the largest size could take, even stored without compression.
    if (text.length > Math.ceil((8 + largest + (largest >> 10) + 64) * 4 / 3)) throw ZxShareLink.tooLarge(largest);
    const data = ZxShareLink.fromBase64Url(text);
    if (!data || data.length < 8) throw damaged;
    const view = new DataView(data.buffer);
    const length = view.getUint32(0), sum = view.getUint32(4);
    if (length > largest) throw ZxShareLink.tooLarge(largest);
    // Unpacked no further than the length it gives: a link cannot make the page fill its memory.
    const replay = new Uint8Array(length);
    let filled = 0;
    const reader = new Blob([data.subarray(8)]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (filled + value.length > length) throw damaged;
        replay.set(value, filled);
        filled += value.length;
      }
    } catch (e) {
      reader.cancel().catch(() => {});
      throw damaged;
    }
    if (filled !== length || ZxShareLink.sum(replay) !== sum) throw damaged;
    return replay;
  }

  /** @param {number} largest */
  static tooLarge(largest) {
    return new Error(`The game in this link is larger than a replay may be (${largest >> 20} MB): it is not played.`);
  }

  /**
   * FNV-1a of the bytes, as a replay file's own "end" line sums them.
   * @param {Uint8Array} bytes
   */
  static sum(bytes) {
    let h = 0x811c9dc5;
    for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
    return h >>> 0;
  }

  /** @param {Uint8Array} bytes */
  static toBase64Url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 0x8000)));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  /**
   * The bytes, or null when the text is not base64url as this page writes it: a character
   * changed into one that only alters the last character's unused bits is caught too.
   * @param {string} text
   * @returns {Uint8Array<ArrayBuffer> | null}
   */
  static fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    let binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (e) {
      return null;
    }
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return ZxShareLink.toBase64Url(bytes) === text ? bytes : null;
  }
}
