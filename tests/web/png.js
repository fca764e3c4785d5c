// Reads the PNG files Chromium writes (8-bit RGB or RGBA, not interlaced) into
// { width, height, rgba } and measures them. No dependencies beyond node's zlib.
'use strict';
const zlib = require('zlib');

function decode(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let width = 0, height = 0, type = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const kind = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0)
        throw new Error('only 8-bit RGB or RGBA PNG files without interlacing are read');
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = type === 6 ? 4 : 3;
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    rgba[i * 4] = rows[i * channels];
    rgba[i * 4 + 1] = rows[i * channels + 1];
    rgba[i * 4 + 2] = rows[i * channels + 2];
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// A rectangle of an image, clamped to it: { x, y, w, h } in pixels.
function* pixels(image, box = { x: 0, y: 0, w: image.width, h: image.height }) {
  const x0 = Math.max(0, box.x), y0 = Math.max(0, box.y);
  const x1 = Math.min(image.width, box.x + box.w), y1 = Math.min(image.height, box.y + box.h);
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const i = (y * image.width + x) * 4;
      yield [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
    }
}

// How many colours the box holds and the share of its commonest one.
function colours(image, box) {
  const counts = new Map();
  let total = 0;
  for (const [r, g, b] of pixels(image, box)) {
    const key = (r << 16) | (g << 8) | b;
    counts.set(key, (counts.get(key) || 0) + 1);
    total++;
  }
  return { distinct: counts.size, commonest: Math.max(...counts.values()) / total };
}

// The share of pixels in the box that differ between two images of one size
// by more than `tolerance` in some channel.
function difference(a, b, box, tolerance = 24) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('images of different sizes');
  const pa = pixels(a, box), pb = pixels(b, box);
  let differ = 0, total = 0;
  for (let p = pa.next(), q = pb.next(); !p.done; p = pa.next(), q = pb.next()) {
    total++;
    if (p.value.some((v, i) => Math.abs(v - q.value[i]) > tolerance)) differ++;
  }
  return differ / total;
}

// How many pixels in the box `test(r, g, b)` accepts.
function count(image, box, test) {
  let n = 0;
  for (const [r, g, b] of pixels(image, box)) if (test(r, g, b)) n++;
  return n;
}

module.exports = { decode, colours, difference, count };
