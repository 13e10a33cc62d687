// Decodes the art pack's pictures with the browser's own image decoder, off the page's thread,
// while the game's wasm compiles and starts. The pixels go back straight (no colour conversion,
// no premultiplication: the game premultiplies them itself, as its own decode's). Before any of
// it, a small picture with translucent and transparent pixels is decoded and compared with its
// known bytes: a browser whose decoder does not give them back exactly decodes nothing here, and
// the game uses its own libpng. (createImageBitmap read back through WebGL in this worker was exact
// in Firefox ESR too, but its first frame came later than with the game's own decode.)
//
// Until the game's first frame is drawn, a job that says hold has only the pictures of that frame
// decoded and the others held: a fresh browser makes the game's WebGL context meanwhile, and
// decoding beside it made the context come later.
//
// Messages in: { id, hold, pack: ArrayBuffer } (tools/web/pack-art.py's format: a 4-byte
// little-endian length, the JSON index [[path, size, first], ...], the files) or
// { id, hold, files: [[path, Uint8Array, first], ...] }; and { go: true } once the first frame is
// drawn. Out, for each job: { decoder, why } ("ImageDecoder", or null and why not), then
// { path, width, height, pixels, ms } or { path, error } for each picture, then { done: id }.
"use strict";

// 8 x 2, straight RGBA: colours under alphas of 0, 1, 2, 127, 128, 254 ... that a premultiplied
// path would change.
const PROBE_PNG = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAACCAYAAABllJ3tAAAASklEQVR42mM4kWLU8P//fwZBJWPGX6wN/xiAIOoEl+p/h" +
                  "v//GZmYWRgaGhrqfRn/neD6lSLwv4GBSdEpOZmVjZ3hw8dPn23cAqIAT+wZUdALBJ4AAAAASUVORK5CYII=";
const PROBE_RGBA = [200, 100, 50, 128, 255, 255, 255, 0, 17, 34, 51, 1, 250, 5, 128, 254, 0, 0, 0, 0, 90, 200, 10, 37,
                    255, 0, 255, 255, 1, 2, 3, 4, 128, 128, 128, 127, 77, 1, 254, 200, 10, 250, 100, 16, 255, 128,
                    0, 2, 33, 66, 99, 99, 5, 6, 7, 0, 240, 241, 242, 243, 60, 70, 80, 90];

// ImageDecoder's frame, copied out as RGBA.
async function withImageDecoder(bytes) {
  const decoder = new ImageDecoder({ data: bytes, type: "image/png", colorSpaceConversion: "none",
                                     premultiplyAlpha: "none" });
  // Closed (below, or with the worker) before they settle, Firefox rejects these with
  // "AbortError: Shutdown"; nothing waits for them, so the rejection is not an error of the page's.
  decoder.completed.catch(() => {});
  if (decoder.tracks && decoder.tracks.ready) decoder.tracks.ready.catch(() => {});
  try {
    const { image } = await decoder.decode();
    try {
      const width = image.visibleRect ? image.visibleRect.width : image.codedWidth;
      const height = image.visibleRect ? image.visibleRect.height : image.codedHeight;
      const pixels = new Uint8Array(width * height * 4);
      const layout = [{ offset: 0, stride: width * 4 }];
      const format = image.format;
      if (format === "RGBA" || format === "RGBX" || format === "BGRA" || format === "BGRX") {
        await image.copyTo(pixels, { layout });
        if (format[0] === "B") {
          for (let i = 0; i < pixels.length; i += 4) {
            const b = pixels[i];
            pixels[i] = pixels[i + 2];
            pixels[i + 2] = b;
          }
        }
        if (format[3] === "X") for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
      } else {
        await image.copyTo(pixels, { layout, format: "RGBA" });
      }
      return { width, height, pixels };
    } finally {
      image.close();
    }
  } finally {
    decoder.close();
  }
}

// ImageDecoder when its decode of the probe is exact, else null; and why not.
async function chooseDecoder() {
  if (typeof ImageDecoder !== "function") return [null, "no ImageDecoder"];
  const probe = Uint8Array.from(atob(PROBE_PNG), (c) => c.charCodeAt(0));
  try {
    const got = await withImageDecoder(probe);
    const differing = got.pixels.filter((v, i) => v !== PROBE_RGBA[i]).length;
    if (got.width === 8 && got.height === 2 && differing === 0) return [withImageDecoder, ""];
    return [null, "ImageDecoder gives " + got.width + "x" + got.height + ", " + differing + " bytes of 64 differ"];
  } catch (error) {
    return [null, "ImageDecoder failed: " + error];
  }
}

const chosen = chooseDecoder();

function unpack(buffer) {
  const bytes = new Uint8Array(buffer);
  const headLength = new DataView(buffer).getUint32(0, true);
  const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headLength)));
  let at = 4 + headLength;
  const files = [];
  for (const [path, size, first] of index) {
    if (path.endsWith(".png")) files.push([path, bytes.subarray(at, at + size), first]);
    at += size;
  }
  return files;
}

let held = []; // [id, path, bytes] of the jobs that hold, until go (then null)
const left = new Map(); // job id -> its pictures not yet handed over

async function decodeAll(decode, pictures) {
  for (const [id, path, bytes] of pictures) {
    const started = performance.now();
    try {
      const { width, height, pixels } = await decode(bytes);
      self.postMessage({ path, width, height, pixels, ms: performance.now() - started }, [pixels.buffer]);
    } catch (error) {
      self.postMessage({ path, error: String(error) });
    }
    finished(id, 1);
  }
}

function finished(id, count) {
  const rest = left.get(id) - count;
  if (rest > 0) {
    left.set(id, rest);
    return;
  }
  left.delete(id);
  self.postMessage({ done: id });
}

// One message at a time, in order.
let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  queue = queue.then(async () => {
    const [decode, why] = await chosen;
    if (data.go) {
      const later = held || [];
      held = null;
      if (decode) await decodeAll(decode, later);
      return;
    }
    self.postMessage({ decoder: decode ? "ImageDecoder" : null, why });
    const files = (data.pack ? unpack(data.pack) : data.files).map(([path, bytes, first]) => [data.id, path, bytes, first]);
    left.set(data.id, files.length);
    if (!decode || files.length === 0) {
      finished(data.id, files.length);
      return;
    }
    const holds = data.hold && held !== null;
    if (holds) held.push(...files.filter((file) => !file[3]));
    await decodeAll(decode, holds ? files.filter((file) => file[3]) : files);
  });
};
