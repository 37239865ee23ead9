// A large replay that reads as valid, for the page's test and benchmark of a large file: the
// input of tests/replays/short.zxr, then frame hashes (all 0000 past its own) up to the size,
// sealed with its checksum. The game plays short.zxr's game, then says its input ran out.
'use strict';
const fs = require('fs');
const path = require('path');

const SHORT = path.join(__dirname, '..', 'tests', 'replays', 'short.zxr');
const PER_LINE = 16;

/**
 * About `bytes` bytes of replay (not over).
 * @param {number} bytes
 * @returns {Buffer}
 */
function largeReplay(bytes) {
  const short = fs.readFileSync(SHORT, 'latin1');
  const head = short.slice(0, short.indexOf('\nframes ') + 1);
  const own = [...short.matchAll(/^hash (.*)$/gm)].flatMap((m) => m[1].split(' '));
  // Its own hashes, made up to whole lines, then lines of 0000.
  const first = own.concat(Array((PER_LINE - own.length % PER_LINE) % PER_LINE).fill('0000'));
  const firstLines = [];
  for (let i = 0; i < first.length; i += PER_LINE) firstLines.push(`hash ${first.slice(i, i + PER_LINE).join(' ')}\n`);
  const line = 'hash' + ' 0000'.repeat(PER_LINE) + '\n';
  const fixed = head.length + 'frames 00000000\n'.length + firstLines.join('').length + 'end 00000000\n'.length;
  const more = Math.max(0, Math.floor((bytes - fixed) / line.length));
  const body = Buffer.from(`${head}frames ${first.length + more * PER_LINE}\n${firstLines.join('')}${line.repeat(more)}`, 'latin1');
  let h = 2166136261;
  for (let i = 0; i < body.length; ++i) h = Math.imul(h ^ body[i], 16777619) >>> 0;
  return Buffer.concat([body, Buffer.from(`end ${h.toString(16).padStart(8, '0')}\n`, 'latin1')]);
}

/**
 * The same with one frame hash changed half way: its checksum no longer matches, which the
 * game finds once it has read the whole file once.
 * @param {Buffer} replay
 */
function damaged(replay) {
  const copy = Buffer.from(replay);
  const at = copy.indexOf('hash 0000', copy.length >> 1) + 5;
  copy[at] = '1'.charCodeAt(0);
  return copy;
}

module.exports = { largeReplay, damaged };
