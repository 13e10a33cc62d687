// The page around the game: downloads the wasm and the assets with a
// progress bar, mounts the saved game's folder on IndexedDB, starts the game
// with the URL's options, and passes on what the browser tells a page (hidden,
// shown, back) to it. window.coralnest is the small API for tests and tools.
"use strict";
(function () {
  const build = window.coralnestBuild;
  const DATA_DIR = "/data";
  // A save group reaches IndexedDB this long after its commit at the latest
  // (sets close together share one copy).
  const SYNC_DELAY_MS = 250;
  // The loading screen shows once the start has taken this long: a quicker one would only flash
  // it, and in a freshly started browser drawing it (its gradients and text are new work for the
  // GPU process) held up the game's first frame by about 40 ms.
  const LOADING_SHOWN_AFTER_MS = 500;
  // What waits for the first frame (the held pictures, the manifest and the icons) is done then,
  // on a failure, or after this long without one.
  const FIRST_FRAME_AT_LATEST_MS = 5000;

  const loading = document.getElementById("loading");
  const barFill = document.getElementById("bar-fill");
  const loadingText = document.getElementById("loading-text");
  const canvas = document.getElementById("canvas");
  const fullscreenButton = document.getElementById("fullscreen");
  const elsewhere = document.getElementById("elsewhere");
  const elsewhereText = document.getElementById("elsewhere-text");
  const playHere = document.getElementById("play-here");

  const api = {
    frames: 0, // frames drawn so far
    firstFrameMs: null, // time of the first frame after navigation start
    timings: {}, // milestones of the start, in ms after navigation start
    wasmStreamed: false, // the wasm compiled while it downloaded
    saves: { synced: 0, lastLatencyMs: null, latenciesMs: [], failed: 0 },
    offlineReady: false, // true once everything needed to start offline is cached
    refetched: [], // the files that came short of their size (a cut-off cached copy) and were fetched again
    logLines: [], // the game's last log lines
    storeDump() {
      if (!api.started) return "";
      return Module.UTF8ToString(Module._coralnest_store_dump());
    },
    started: false,
    yielded: false, // another tab took the game over: this one is stopped for good
    background: false, // the game is in the background (page hidden, the upright hint or the Home Screen note shown)
    // Copies the saved game to IndexedDB now; resolves when it is there.
    syncSaves() { return syncNow(); },
    copiesSaved: 0, // "Save a copy" downloads so far
    installOffered: false, // a kept install prompt
    homeScreenNotes: 0, // times the Home Screen note was shown
  };
  window.coralnest = api;

  // ---- the settings panel's "Save a copy" / "Load a copy": one file, the
  // same format as the desktop's "coralnest store export", so progress moves
  // between a phone and a computer.
  function saveCopy(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.style.display = "none";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    api.copiesSaved += 1;
  }
  // The game checks the file whole; a bad one is refused there with the save untouched.
  function pickCopy() {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".txt,text/plain";
    input.style.display = "none";
    input.addEventListener("change", async () => {
      const file = input.files && input.files[0];
      input.remove();
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (!api.started || api.yielded) return;
      const at = Module._coralnest_copy_buffer(bytes.length);
      Module.HEAPU8.set(bytes, at); // read HEAPU8 after the buffer call: memory may have grown
      Module._coralnest_load_copy();
    });
    document.body.appendChild(input);
    input.click();
  }

  // The manifest and the icons (index.html says why they wait for the first frame).
  function linkLater() {
    const links = document.getElementById("later-links");
    if (!links) return;
    for (const icon of document.head.querySelectorAll('link[rel="icon"]')) icon.remove();
    document.head.appendChild(links.content.cloneNode(true));
    links.remove();
  }

  function firstFrameWaitOver() {
    decodeHeldPictures();
    linkLater();
  }

  function fail(message) {
    firstFrameWaitOver();
    document.body.classList.remove("playing");
    loading.classList.remove("gone", "soon");
    loading.classList.add("failed");
    loadingText.textContent = message;
    console.error("coralnest: " + message);
  }

  // ---- options from the URL: ?seed=7&date=1/5/2026&start=play&sandbox-store=1&mute=1
  const VALUE_OPTIONS = ["seed", "date", "start", "scale"];
  const FLAG_OPTIONS = ["sandbox-store", "mute", "autoplay"];
  function gameArguments() {
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
      if (VALUE_OPTIONS.includes(name)) {
        args.push("--" + name, value);
      } else if (name === "decoder") {
        // decoder=wasm: the game decodes every picture itself (for measuring against the browser's)
      } else if (name === "bench") {
        args.push("--bench", value); // e.g. the benchmarks' crowded sea, in a benchmark build
      } else if (FLAG_OPTIONS.includes(name)) {
        if (value !== "0" && value !== "false" && value !== "no") args.push("--" + name);
      } else {
        console.warn("coralnest: unknown URL option '" + name + "' ignored (known: " +
                     VALUE_OPTIONS.concat(FLAG_OPTIONS, ["bench=crowded-sea", "decoder=wasm"]).join(", ") + ")");
      }
    }
    return args;
  }

  // ---- the art set: the pictures come in two sets, 1x and 2x (the design area drawn at twice
  // its size), each in a pack of its own; only the one the screen asks for is fetched, the other
  // when the screen changes to it (a zoom, another pixel ratio). The game chooses the same way:
  // 2x above 1.25 pixels a design unit (engine/ContentScale.h).
  const DESIGN_W = 800, DESIGN_H = 480, SCALED_ABOVE = 1.25;
  const artBytes = { 1: build.art1xBytes, 2: build.art2xBytes };
  const artUrl = (set) => "art-" + set + "x.pack?v=" + build.id;
  const artHere = {}; // set -> true once its files are in the game's file system
  function forcedSet() {
    const value = new URLSearchParams(location.search).get("scale");
    return value === "1" || value === "2" ? Number(value) : 0;
  }
  function wantedSet() {
    if (forcedSet()) return forcedSet();
    // The canvas shows the whole design area as large as the window allows, at the pixel ratio.
    const perUnit = Math.min(window.innerWidth / DESIGN_W, window.innerHeight / DESIGN_H) *
                    (window.devicePixelRatio || 1);
    return perUnit > SCALED_ABOVE ? 2 : 1;
  }
  // Writes a pack's files (see tools/web/pack-art.py) into the file system.
  function installArt(buffer) {
    const bytes = new Uint8Array(buffer);
    const headLength = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headLength)));
    let at = 4 + headLength;
    for (const [path, size] of index) {
      Module.FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      Module.FS.writeFile(path, bytes.subarray(at, at + size));
      at += size;
    }
  }
  // The art's pictures, decoded by the browser (decode-worker.js) while the wasm compiles and
  // starts: the game asks here by path (web/host/PagePixels.cpp) before decoding a picture with
  // its own libpng, takes the straight RGBA and premultiplies it itself. Pixels the game decoded
  // on its own meanwhile are dropped when they come.
  const ownDecoder = new URLSearchParams(location.search).get("decoder") === "wasm";
  const decodeWorkerUrl = "decode-worker.js?v=" + build.id;
  const pictures = {
    decoder: undefined, // "ImageDecoder", or null where the browser has no exact decoder
    pending: new Set(), // paths the worker is still decoding
    done: new Map(), // path -> { width, height, pixels }
    unwanted: new Set(), // decoded by the game meanwhile
    log: [], // every picture the game took or decoded: { path, pixels, ms, browser, at }
    coming(path) { return pictures.pending.has(path); },
    ready(path, width, height) {
      const got = pictures.done.get(path);
      return !!got && got.width === width && got.height === height;
    },
    take(path, into) {
      Module.HEAPU8.set(pictures.done.get(path).pixels, into);
      pictures.done.delete(path);
    },
    decoded(path, width, height, ms, browser) {
      pictures.log.push({ path, pixels: width * height, ms, browser, at: performance.now() });
      if (!browser) {
        pictures.done.delete(path);
        if (pictures.pending.delete(path)) pictures.unwanted.add(path);
      }
    },
  };
  // Has the worker decode a pack's pictures; resolves when it has handed over the last of them
  // (or there is nothing it can do).
  function decodeArt(buffer) {
    if (!browserDecodes()) return Promise.resolve();
    const headLength = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
    const paths = index.map(([path]) => path).filter((path) => path.endsWith(".png"));
    return decodeInWorker({ pack: buffer }, [buffer], paths);
  }
  // The pictures both art sets share (the home menu's background among them), decoded as soon as
  // the shared package is here: they then come while the page waits for the game's script, not
  // behind the game's busy start.
  function decodeShared(buffer) {
    if (!browserDecodes()) return;
    const files = (build.sharedPictures || []).filter(([, start, end]) => end <= buffer.byteLength)
      .map(([path, start, end, first]) => [path, new Uint8Array(buffer.slice(start, end)), first]);
    decodeInWorker({ files }, files.map(([, bytes]) => bytes.buffer), files.map(([path]) => path));
  }
  function browserDecodes() {
    if (!ownDecoder && typeof Worker === "function" && typeof ImageDecoder === "function" &&
        pictures.decoder !== null) return true;
    if (pictures.decoder === undefined) {
      pictures.decoder = null;
      console.log("coralnest: pictures decoded by the game (" + (ownDecoder ? "decoder=wasm" : "no ImageDecoder") + ")");
    }
    return false;
  }
  // One worker decodes every picture, in the order asked, from the page's start on (its check of
  // the browser's decoder is done before the first download is in). Until the game's first frame
  // is drawn it decodes only the pictures that frame draws and holds the others (decode-worker.js):
  // a fresh browser makes the game's WebGL context meanwhile, and decoding beside it made the
  // context come later.
  let decoder = null;
  let holding = true;
  let nextJob = 0;
  const jobs = new Map(); // id -> { paths, resolve }
  const giveUp = (paths) => {
    for (const path of paths) pictures.pending.delete(path);
  };
  function stopDecoder() {
    if (decoder) decoder.terminate();
    decoder = null;
    for (const job of jobs.values()) {
      giveUp(job.paths);
      job.resolve();
    }
    jobs.clear();
  }
  function decoderWorker() {
    if (decoder || !browserDecodes()) return decoder;
    try {
      decoder = new Worker(decodeWorkerUrl);
    } catch (error) {
      console.warn("coralnest: no picture decoder worker (" + error + "); the game decodes the pictures");
      pictures.decoder = null;
      return null;
    }
    decoder.onerror = (event) => {
      console.warn("coralnest: the picture decoder worker failed (" + event.message + "); the game decodes the pictures");
      pictures.decoder = null;
      stopDecoder();
    };
    decoder.onmessage = ({ data }) => {
      if (data.decoder !== undefined) {
        if (pictures.decoder === undefined) {
          pictures.decoder = data.decoder;
          api.timings.decoder = data.decoder;
          console.log("coralnest: pictures decoded by " + (data.decoder ? "the browser (" + data.decoder + ")" :
                      "the game (" + data.why + ")"));
        }
        if (!data.decoder) stopDecoder();
      } else if (data.done !== undefined) {
        const job = jobs.get(data.done);
        jobs.delete(data.done);
        if (job) {
          giveUp(job.paths);
          job.resolve();
        }
      } else if (pictures.pending.delete(data.path) && !data.error) {
        pictures.done.set(data.path, { width: data.width, height: data.height, pixels: data.pixels });
        api.timings.browserDecodeMs = (api.timings.browserDecodeMs || 0) + data.ms;
        api.timings.browserDecodedAt = performance.now();
        if (api.started && !api.firstFrameMs) Module._coralnest_picture_arrived();
      } else if (data.error) {
        console.warn("coralnest: the browser could not decode " + data.path + " (" + data.error + ")");
      }
      if (pictures.unwanted.delete(data.path)) pictures.done.delete(data.path);
    };
    return decoder;
  }
  function decodeHeldPictures() {
    if (!holding) return;
    holding = false;
    if (decoder) decoder.postMessage({ go: true });
  }
  function decodeInWorker(message, transfer, paths) {
    for (const path of paths) pictures.pending.add(path);
    const worker = decoderWorker();
    if (!worker) {
      giveUp(paths);
      return Promise.resolve();
    }
    const id = ++nextJob;
    return new Promise((resolve) => {
      jobs.set(id, { paths, resolve });
      worker.postMessage({ ...message, id, hold: holding }, transfer);
    });
  }
  // For the browser test: the browser's decode of these picture files against the game's own
  // libpng decode, byte for byte (straight RGBA), with how many translucent pixels each has.
  api.comparePictures = (paths) => new Promise((resolve) => {
    const worker = new Worker(decodeWorkerUrl);
    const files = paths.map((path) => [path, Module.FS.readFile(path)]);
    const result = { decoder: undefined, pictures: {} };
    worker.onmessage = ({ data }) => {
      if (data.decoder !== undefined) {
        result.decoder = data.decoder;
      } else if (data.done !== undefined) {
        worker.terminate();
        resolve(result);
      } else {
        const at = Module.ccall("coralnest_own_decode", "number", ["string"], [data.path]);
        const own = at ? Module.HEAPU8.slice(at, at + Module._coralnest_own_decode_bytes()) : new Uint8Array(0);
        const got = data.pixels ? new Uint8Array(data.pixels) : new Uint8Array(0);
        let differing = 0, translucent = 0;
        for (let i = 0; i < Math.max(own.length, got.length); i++) if (own[i] !== got[i]) differing++;
        for (let i = 3; i < own.length; i += 4) if (own[i] !== 0 && own[i] !== 255) translucent++;
        result.pictures[data.path] = { bytes: got.length, ownBytes: own.length, differing, translucent,
                                       error: data.error };
      }
    };
    worker.postMessage({ id: 1, hold: false, files });
  });
  api.pictures = pictures;

  // What the pictures cost the game so far: how many it took from the browser and how many it
  // decoded itself, with their pixels and milliseconds (decoding or copying, and premultiplying).
  function pictureFigures() {
    const sum = (list, what) => list.reduce((total, entry) => total + entry[what], 0);
    const browser = pictures.log.filter((entry) => entry.browser);
    const own = pictures.log.filter((entry) => !entry.browser);
    return { pictures: pictures.log.length, fromBrowser: browser.length, browserMs: sum(browser, "ms"),
             browserMpixels: sum(browser, "pixels") / 1e6, ownDecoded: own.length, ownMs: sum(own, "ms"),
             ownMpixels: sum(own, "pixels") / 1e6 };
  }
  api.pictureFigures = pictureFigures;

  // Home to play: from the tap (or click) on the home menu to the end of the first play frame.
  let tappedAt = null;
  let lastScreen = 0;
  function sceneDrawn(screen) {
    if (screen === 2 && lastScreen === 1 && tappedAt !== null) {
      api.homeToPlayMs = performance.now() - tappedAt;
      (api.timings.homeToPlayMs = api.timings.homeToPlayMs || []).push(api.homeToPlayMs);
    }
    lastScreen = screen;
  }
  canvas.addEventListener("pointerdown", () => {
    if (lastScreen === 1) tappedAt = performance.now();
  });

  let fetchingArt = null;
  // The screen now asks for a set that is not here: fetch it (kept for offline play), put it in
  // and tell the game, which takes it if the screen still asks for it.
  function artForScreen() {
    const set = wantedSet();
    if (!api.started || artHere[set] || fetchingArt) return;
    // Fetched after the loading bar is gone: its bytes count under a part of their own.
    fetchingArt = download(artUrl(set), "later", artBytes[set]).then((buffer) => {
      installArt(buffer.slice(0));
      // The game takes the set once the browser has decoded its pictures.
      return decodeArt(buffer.slice(0)).then(() => {
        artHere[set] = true;
        api.artSets = Object.keys(artHere).map(Number);
        Module._coralnest_art_ready(set);
        return keepForOffline(artUrl(set), buffer);
      });
    }).catch((error) => console.warn("coralnest: the " + set + "x art is not here: " + error))
      .finally(() => {
        fetchingArt = null;
        artForScreen();
      });
  }
  window.addEventListener("resize", artForScreen);
  // A change of the pixel ratio alone (the window moved to another screen) need not come with a
  // resize event in every browser: a media query on the current ratio tells, and a resize event
  // of our own lets the game (its drawable) and the art follow it.
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    const query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    query.addEventListener("change", () => {
      window.dispatchEvent(new Event("resize"));
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  // ---- downloads with progress
  const loaded = { wasm: 0, data: 0, art: 0 };
  let startSet = wantedSet();
  function showProgress() {
    // What this visit fetches: the game, the shared assets and one art set.
    const total = build.wasmBytes + build.dataBytes + artBytes[startSet];
    const fraction = Math.min(1, (loaded.wasm + loaded.data + loaded.art) / total);
    barFill.style.width = (fraction * 100).toFixed(1) + "%";
    loadingText.textContent = "Loading " + Math.round(fraction * 100) + "%";
  }
  // The build knows every file's size. A copy that comes short (the offline cache can keep a
  // body cut off by a tab closed mid-download) is dropped from the cache and fetched once more.
  async function download(url, part, expected) {
    const bytes = await downloadOnce(url, part);
    if (bytes.byteLength === expected) return bytes;
    console.warn("coralnest: " + url + " came short (" + bytes.byteLength + " of " + expected +
                 " bytes); fetching it again");
    api.refetched.push(url);
    if ("caches" in window) await caches.open(cacheName).then((cache) => cache.delete(new URL(url, location.href).href));
    const again = await downloadOnce(url, part);
    if (again.byteLength !== expected) {
      throw new Error(url + ": " + again.byteLength + " of " + expected + " bytes");
    }
    return again;
  }
  async function downloadOnce(url, part) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      loaded[part] = buffer.byteLength;
      showProgress();
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      size += value.length;
      loaded[part] = size;
      showProgress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    if (part !== "later") api.timings[part + "Downloaded"] = performance.now();
    return bytes.buffer;
  }

  // ---- the saved game on IndexedDB
  let syncing = null; // the copy in flight
  let syncAgain = false; // something changed while it ran
  let syncTimer = 0;
  let firstChangeAt = null; // the oldest commit not yet copied
  let frozen = false; // after handing the game to another tab, this one never writes the store again
  function syncNow() {
    if (frozen) return Promise.resolve(false);
    if (syncTimer) {
      clearTimeout(syncTimer);
      syncTimer = 0;
    }
    if (syncing) {
      syncAgain = true;
      return syncing;
    }
    const changedAt = firstChangeAt;
    firstChangeAt = null;
    syncing = new Promise((resolve) => {
      Module.FS.syncfs(false, (error) => {
        syncing = null;
        if (error) {
          api.saves.failed++;
          console.warn("coralnest: could not copy the saved game to IndexedDB: " + error);
        } else {
          api.saves.synced++;
          if (api.saves.synced === 1) askToKeepSaves();
          if (changedAt !== null) {
            api.saves.lastLatencyMs = performance.now() - changedAt;
            api.saves.latenciesMs.push(api.saves.lastLatencyMs);
            if (api.saves.latenciesMs.length > 100) api.saves.latenciesMs.shift();
          }
        }
        resolve(!error);
        if (syncAgain) {
          syncAgain = false;
          syncNow();
        }
      });
    });
    return syncing;
  }
  // Browsers may clear a site's storage (Safari after seven days without a
  // visit); a persistent one they keep. Asked once the first save is there.
  function askToKeepSaves() {
    if (!navigator.storage || !navigator.storage.persist) {
      console.log("coralnest: this browser cannot be asked to keep the saved game");
      return;
    }
    navigator.storage.persist().then((kept) => {
      api.persisted = kept;
      console.log("coralnest: persistent storage " + (kept ? "granted" : "not granted") + " for the saved game");
    }, (error) => console.log("coralnest: persistent storage not asked (" + error + ")"));
  }
  function storeChanged() {
    if (frozen) return;
    if (firstChangeAt === null) firstChangeAt = performance.now();
    if (!syncTimer) syncTimer = setTimeout(() => { syncTimer = 0; syncNow(); }, SYNC_DELAY_MS);
  }
  function mountSaves() {
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    FS.mount(Module.IDBFS, {}, DATA_DIR);
    Module.addRunDependency("saved-game");
    FS.syncfs(true, (error) => {
      if (error) console.warn("coralnest: could not read the saved game from IndexedDB (" + error + "); starting fresh");
      Module.removeRunDependency("saved-game");
    });
  }

  // The player quit: the save goes to IndexedDB, and the page leaves as an
  // app would close (when there is a page to go back to; else it says so).
  let ended = false;
  function gameEnded() {
    ended = true;
    api.ended = true;
    syncNow().then(() => {
      loading.classList.remove("gone", "soon");
      barFill.parentNode.style.display = "none";
      loadingText.textContent = "Thanks for playing. ";
      const again = document.createElement("button");
      again.textContent = "Play again";
      again.className = "again";
      again.addEventListener("click", () => location.reload());
      loadingText.appendChild(again);
      if (history.length > 1) history.go(backEntry ? -2 : -1);
    });
  }

  // ---- keeping the progress. Safari on iOS deletes a site's saved data after
  // 7 days without a visit unless the site is on the Home Screen: a tab there
  // says so once (and again from the settings panel's "Install"), with the game
  // paused under the note. Where the browser offers installing, its prompt is
  // kept for that button.
  const NOTE_SEEN = "coralnest-home-screen-note";
  const homeScreenNote = document.getElementById("home-screen");
  const iosTab = (/iPhone|iPad|iPod/.test(navigator.userAgent) ||
                  (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1)) &&
                 navigator.standalone !== true && !matchMedia("(display-mode: standalone)").matches;
  let installPrompt = null;
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault(); // the game's own button asks, not the browser's bar
    installPrompt = event;
    api.installOffered = true;
  });
  window.addEventListener("appinstalled", () => {
    installPrompt = null;
    api.installOffered = false;
  });
  function noteShown() {
    return !homeScreenNote.classList.contains("hidden");
  }
  function showHomeScreenNote() {
    homeScreenNote.classList.remove("hidden");
    api.homeScreenNotes += 1;
    try {
      localStorage.setItem(NOTE_SEEN, "1");
    } catch (error) {
      console.log("coralnest: the Home Screen note is not remembered (" + error + ")");
    }
    updateBackground();
  }
  document.getElementById("home-screen-close").addEventListener("click", () => {
    homeScreenNote.classList.add("hidden");
    updateBackground();
  });
  function firstHomeScreenNote() {
    let seen = false;
    try {
      seen = localStorage.getItem(NOTE_SEEN) !== null;
    } catch (error) {
      seen = false;
    }
    if (iosTab && !seen) showHomeScreenNote();
  }
  function installOffered() {
    return !!installPrompt || iosTab;
  }
  // On iOS the Home Screen is the way (no browser there fires an install
  // prompt); elsewhere the prompt works once, and the button goes when the
  // panel opens next.
  function install() {
    if (iosTab) {
      showHomeScreenNote();
      return;
    }
    if (!installPrompt) return;
    const prompt = installPrompt;
    installPrompt = null;
    api.installOffered = false;
    try {
      Promise.resolve(prompt.prompt()).catch((error) => console.warn("coralnest: install prompt: " + error));
      if (prompt.userChoice) prompt.userChoice.then((choice) => console.log("coralnest: install " + choice.outcome),
                                                    () => {});
    } catch (error) {
      console.warn("coralnest: install prompt: " + error);
    }
  }

  // ---- what the browser tells the page
  // An upright phone is asked to turn sideways; while it is, the game is in
  // the background as when the page is hidden (paused, saved, no sound).
  const upright = matchMedia("(orientation: portrait) and (pointer: coarse)");
  function hintShown() {
    return upright.matches && document.body.classList.contains("playing");
  }
  function updateBackground() {
    if (!api.started || yielded || ended) return;
    const background = document.hidden || hintShown() || noteShown();
    if (background === api.background) return;
    api.background = background;
    if (background) {
      Module._coralnest_page_hidden();
      syncNow();
    } else {
      Module._coralnest_page_shown();
    }
  }
  function pageHidden() {
    if (!api.started || yielded) return;
    api.background = true;
    Module._coralnest_page_hidden();
    syncNow();
  }
  document.addEventListener("visibilitychange", updateBackground);
  window.addEventListener("pagehide", pageHidden);
  window.addEventListener("pageshow", updateBackground);
  if (upright.addEventListener) upright.addEventListener("change", updateBackground);
  else upright.addListener(updateBackground);

  // ---- one tab at a time: the tab holding the lock plays; another one shows
  // "Coralnest is open in another tab" and can take the game over, which makes
  // the first save, copy its store, stop and say so. A killed tab's lock is
  // freed by the browser.
  const LOCK = "coralnest-game";
  const TAKE = "coralnest-take"; // set across the reload of a tab that takes the game back
  const channel = "BroadcastChannel" in window ? new BroadcastChannel("coralnest") : null;
  let yielded = false;
  let releaseClaim = null;
  function showElsewhere(text, onPlayHere) {
    elsewhereText.textContent = text;
    elsewhere.classList.remove("hidden");
    playHere.disabled = false;
    playHere.onclick = () => {
      playHere.disabled = true;
      onPlayHere();
    };
  }
  function tryClaim(ifAvailable) {
    return new Promise((answer) => {
      navigator.locks.request(LOCK, { ifAvailable }, (lock) => {
        if (!lock) {
          answer(false);
          return undefined;
        }
        answer(true);
        return new Promise((release) => { releaseClaim = release; });
      }).catch((error) => {
        console.warn("coralnest: the one-tab lock failed (" + error + "); playing here");
        answer(true);
      });
    });
  }
  function playingHere() {
    elsewhere.classList.add("hidden");
    console.log("coralnest: playing in this tab");
  }
  // Asks the tab that plays to hand over; plays here once it has (`inLine`: this tab's place in
  // line for the claim, when it has one already).
  async function takeOver(inLine = tryClaim(false)) {
    elsewhereText.textContent = "Taking over…";
    if (channel) channel.postMessage({ type: "take" });
    await inLine;
    playingHere();
  }
  async function claim() {
    if (!navigator.locks) {
      console.warn("coralnest: no Web Locks in this browser; a second tab is not kept from playing");
      return;
    }
    if (sessionStorage.getItem(TAKE)) {
      sessionStorage.removeItem(TAKE);
      return takeOver();
    }
    if (await tryClaim(true)) return;
    // Waits in line for the claim: this tab plays once the other one lets go (closed, or handing
    // over on "Play here"), so a tab closed just before this one started does not keep it waiting.
    const freed = tryClaim(false);
    const clicked = new Promise((resolve) => showElsewhere("Coralnest is open in another tab", resolve));
    if ((await Promise.race([freed, clicked.then(() => "clicked")])) === "clicked") return takeOver(freed);
    playingHere();
  }
  async function yieldGame() {
    if (yielded) return;
    yielded = true;
    api.yielded = true;
    if (api.started && !ended) Module._coralnest_yield();
    await syncNow();
    frozen = true;
    if (releaseClaim) releaseClaim();
    releaseClaim = null;
    console.log("coralnest: another tab took the game over");
    showElsewhere("Playing in another tab", () => {
      // This tab's game holds the old state: start afresh from the store the other tab leaves.
      sessionStorage.setItem(TAKE, "1");
      location.reload();
    });
  }
  if (channel) {
    channel.onmessage = (event) => {
      if (event.data && event.data.type === "take" && releaseClaim) yieldGame();
    };
  }
  const claimed = claim();

  // The back gesture: one history entry of our own stands for the game's back
  // key. It is made at the first gesture (browsers skip entries made without one).
  let backEntry = false;
  function armBack() {
    if (backEntry || ended) return;
    history.pushState({ coralnest: true }, "");
    backEntry = true;
  }
  window.addEventListener("popstate", () => {
    if (!backEntry || ended) return;
    backEntry = false;
    if (api.started && !yielded && Module._coralnest_back()) {
      armBack();
    } else {
      history.back(); // nothing in the game to go back from: the page goes back
    }
  });

  // Full screen: the button in a bar, or the settings panel's switch; on touch screens the first tap.
  const touchScreen = matchMedia("(pointer: coarse)").matches;
  function canFullscreen() {
    return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  }
  function isFullscreen() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  function enterFullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || isFullscreen()) return;
    Promise.resolve(request.call(root, { navigationUI: "hide" }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape").catch(() => {}),
            (error) => console.log("coralnest: full screen refused (" + error + ")"));
  }
  function toggleFullscreen() {
    if (isFullscreen()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      enterFullscreen();
    }
  }
  // The button only where there is full screen to enter, and only in a bar
  // beside or below the game's picture that has room for it: never over the picture.
  // Elsewhere (and in full screen, to leave it) the settings panel has the switch.
  const BUTTON_MARGIN = 6;
  let barButton = false; // the button shows in a bar
  function fullscreenSwitchOffered() {
    return canFullscreen() && !barButton;
  }
  function showFullscreenButton() {
    const picture = canvas.getBoundingClientRect();
    const side = innerWidth - picture.right;
    const below = innerHeight - picture.bottom;
    const size = touchScreen ? 44 : 32; // as page.css sizes it
    const room = size + 2 * BUTTON_MARGIN;
    let where = null;
    if (side >= room) where = { right: (side - size) / 2, bottom: BUTTON_MARGIN };
    else if (below >= room) where = { right: BUTTON_MARGIN, bottom: (below - size) / 2 };
    barButton = canFullscreen() && !isFullscreen() && !!where;
    fullscreenButton.classList.toggle("hidden", !barButton);
    if (where) {
      fullscreenButton.style.right = where.right + "px";
      fullscreenButton.style.bottom = where.bottom + "px";
    }
    api.fullscreenButton = where ? "in a bar" : "none";
    api.fullscreenSwitch = fullscreenSwitchOffered();
    // An open settings panel follows: its switch's state, and whether it is there.
    if (api.started && !yielded && !ended) Module._coralnest_fullscreen_changed();
  }
  // For tests: what the open settings panel's switch shows.
  api.fullscreenSwitchShows = () => (api.started ? ["no panel", "none", "off", "on"][Module._coralnest_fullscreen_switch()]
                                                 : "no panel");
  showFullscreenButton();
  window.addEventListener("resize", showFullscreenButton);
  document.addEventListener("fullscreenchange", showFullscreenButton);
  document.addEventListener("webkitfullscreenchange", showFullscreenButton);
  fullscreenButton.addEventListener("click", (e) => {
    e.stopPropagation();
    toggleFullscreen();
  });
  let firstGesture = true;
  let soundStarted = false;
  function startSound() {
    // Inside the gesture: the one moment a page may start its audio.
    if (soundStarted || !api.started) return;
    soundStarted = Module._coralnest_first_gesture() === 1;
  }
  function onGesture() {
    armBack();
    startSound();
    if (firstGesture && touchScreen && canFullscreen()) enterFullscreen();
    firstGesture = false;
  }
  canvas.addEventListener("pointerdown", onGesture);
  canvas.addEventListener("touchstart", onGesture, { passive: true });
  window.addEventListener("keydown", startSound);
  window.addEventListener("click", startSound);

  // ---- offline: a service worker serves the site from its cache
  const cacheName = "coralnest-" + build.id;
  async function keepForOffline(url, buffer) {
    if (!("caches" in window)) return;
    const cache = await caches.open(cacheName);
    await cache.put(new URL(url, location.href).href, new Response(buffer, {
      headers: { "Content-Type": url.includes(".wasm") ? "application/wasm" : "application/octet-stream" },
    }));
  }
  function registerServiceWorker() {
    if (!("serviceWorker" in navigator)) {
      console.warn("coralnest: no service worker here (a page over plain http on another machine); no offline play");
      return Promise.resolve(false);
    }
    return navigator.serviceWorker.register("sw.js").then(() => navigator.serviceWorker.ready).then(() => true,
      (error) => {
        console.warn("coralnest: service worker not registered: " + error);
        return false;
      });
  }

  // ---- start
  const wasmUrl = "coralnest.wasm?v=" + build.id;
  const dataUrl = "coralnest.data?v=" + build.id;
  const scriptUrl = "coralnest.js?v=" + build.id;
  let afterFirstFrame = () => {};

  // The wasm compiles while it downloads: its response goes to compileStreaming
  // through a stream that counts the bytes for the bar and keeps them for the
  // offline copy. Without streaming compilation it compiles once downloaded.
  // Resolves to the module and the wasm's bytes (a Blob or an ArrayBuffer).
  async function compileWhileDownloading(url) {
    if (!WebAssembly.compileStreaming || !window.ReadableStream) return compileDownloaded(url);
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    if (!response.body) return compileDownloaded(url);
    const reader = response.body.getReader();
    const chunks = [];
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          api.timings.wasmDownloaded = performance.now();
          // A copy cut short (see download) fails to compile or is refused below, then is fetched
          // again. Closed, not errored: Firefox reports an errored body as a page error.
          controller.close();
          return;
        }
        chunks.push(value);
        loaded.wasm += value.length;
        showProgress();
        controller.enqueue(value);
      },
      cancel(reason) { return reader.cancel(reason); },
    });
    let module;
    try {
      module = await WebAssembly.compileStreaming(new Response(counted, { headers: { "Content-Type": "application/wasm" } }));
      if (loaded.wasm !== build.wasmBytes) throw new Error(loaded.wasm + " of " + build.wasmBytes + " bytes");
    } catch (error) {
      // A broken download fails again below, with its own message.
      console.warn("coralnest: streaming compilation failed (" + error + "); compiling after the download");
      loaded.wasm = 0;
      return compileDownloaded(url);
    }
    api.wasmStreamed = true;
    return { module, bytes: new Blob(chunks) };
  }
  async function compileDownloaded(url) {
    const bytes = await download(url, "wasm", build.wasmBytes);
    return { module: await WebAssembly.compile(bytes), bytes: bytes.slice(0) };
  }

  // The game's last log lines, for tests and for a player's report (a driver may see no console
  // line from before a page has loaded).
  const LOG_LINES_KEPT = 200;
  function keepLogLine(text) {
    api.logLines.push(String(text));
    if (api.logLines.length > LOG_LINES_KEPT) api.logLines.shift();
  }

  async function start() {
    api.timings.pageScript = performance.now();
    setTimeout(() => loading.classList.remove("soon"), Math.max(0, LOADING_SHOWN_AFTER_MS - performance.now()));
    showProgress();
    decoderWorker();
    setTimeout(firstFrameWaitOver, FIRST_FRAME_AT_LATEST_MS);
    // Everything is fetched at once: the wasm (compiled as it comes), the shared
    // assets, the art set and the game's script.
    const compiled = compileWhileDownloading(wasmUrl).then((result) => {
      api.timings.compiled = performance.now();
      return result;
    });
    // Offline with only the other set kept, that one starts the game.
    const art = download(artUrl(startSet), "art", artBytes[startSet]).catch(() => {
      startSet = startSet === 1 ? 2 : 1;
      return download(artUrl(startSet), "art", artBytes[startSet]);
    });
    const data = download(dataUrl, "data", build.dataBytes);
    const preload = document.createElement("link");
    preload.rel = "preload";
    preload.as = "script";
    preload.href = scriptUrl;
    document.head.appendChild(preload);
    art.then((pack) => decodeArt(pack.slice(0)), () => {});
    data.then(decodeShared, () => {});
    const [wasm, shared, artPack] = await Promise.all([compiled, data, art]);
    api.timings.downloaded = performance.now();
    const wasmModule = wasm.module;
    api.artSets = [startSet];
    api.artBytes = artPack.byteLength;
    loadingText.textContent = "Starting…";
    // The service worker and both files in the offline cache come once the
    // game shows its first frame: writing 8 MB meanwhile would slow the start.
    const dataCopy = shared.slice(0);
    const artCopy = artPack.slice(0);
    afterFirstFrame = () => {
      const cached = Promise.all([keepForOffline(wasmUrl, wasm.bytes), keepForOffline(dataUrl, dataCopy),
                                  keepForOffline(artUrl(startSet), artCopy)]);
      Promise.all([registerServiceWorker(), cached]).then(([worker]) => { api.offlineReady = worker; },
        (error) => console.warn("coralnest: not cached for offline play: " + error));
    };

    window.Module = {
      arguments: gameArguments(),
      canvas: canvas,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule),
                                                          (error) => fail("Could not start the game: " + error));
        return {};
      },
      getPreloadedPackage: () => shared,
      pictures: pictures,
      preRun: [() => {
        installArt(artPack);
        artHere[startSet] = true;
      }, mountSaves],
      print: (text) => { keepLogLine(text); console.log(text); },
      printErr: (text) => { keepLogLine(text); console.warn(text); },
      onRuntimeInitialized: () => {
        api.started = true;
        api.timings.wasmReady = performance.now();
        artForScreen();
      },
      onFrameDrawn: (frames, screen) => {
        api.frames = frames;
        sceneDrawn(screen);
        if (frames === 1) {
          api.firstFrameMs = performance.now();
          api.timings.beforeFirstFrame = pictureFigures();
          firstFrameWaitOver();
          loading.classList.add("gone");
          document.body.classList.add("playing");
          setTimeout(afterFirstFrame, 0);
          updateBackground(); // hidden, or upright, already
          firstHomeScreenNote();
        }
      },
      onStoreChanged: storeChanged,
      onSaveCopy: saveCopy,
      onLoadCopy: pickCopy,
      installOffered: installOffered,
      onInstall: install,
      // The switch's tap reaches the game in the frame after the pointer's
      // release, while the tap's activation still allows full screen.
      fullscreenSwitchOffered: fullscreenSwitchOffered,
      fullscreenOn: isFullscreen,
      onToggleFullscreen: toggleFullscreen,
      onGameEnded: gameEnded,
      onAbort: (what) => fail("The game stopped: " + what),
    };
    // The saved game is read only once this tab holds the claim.
    await claimed;
    if (yielded) return;
    const script = document.createElement("script");
    script.src = scriptUrl;
    script.onerror = () => fail("Could not load the game's script.");
    script.onload = () => { api.timings.scriptRun = performance.now(); };
    document.body.appendChild(script);
  }
  if (!window.WebAssembly) {
    fail("This browser cannot run the game (no WebAssembly).");
  } else {
    start().catch((error) => fail("Could not load the game: " + error.message));
  }
})();
