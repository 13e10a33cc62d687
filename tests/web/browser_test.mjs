// The browser test: the built site (tools/build-web.sh) served on loopback,
// played as a player would in Debian's Chromium and Firefox ESR through
// puppeteer-core and in WebKitGTK through its WebDriver (webdriver.mjs).
//
//   node tests/web/browser_test.mjs SITE [SHOTS_DIR]   (tools/web/browser-test.sh)
//   CORALNEST_BROWSERS=chromium,firefox,webkit         the engines, in order (default: all three)
//
// Each engine runs every check it can; what it cannot do (below, CANNOT) is
// printed as skipped with the reason, never passed.
//
// Checks: a first frame, a home screen that is not blank, PLAY by mouse and by
// touch, shots that cost money, the back key (Escape and the back gesture),
// saves in IndexedDB after a reload and after the browser process is killed,
// a damaged stored database, offline start after the first visit, an offline copy cut short, a
// phone-sized landscape viewport with touch (the canvas fits with its aspect,
// sharp at the pixel ratio), the upright phone's hint (paused and saved under it, not over the
// loading bar), two tabs on one profile, the full-screen button off the picture (and the settings
// panel's full-screen switch where no bar has room for it), Save a copy / Load a copy (a desktop-made copy loads, a hostile file is refused), the Home Screen note on an iPhone's Safari
// and the settings panel's Install (Chromium only), the art set a pixel ratio of 1, 2 and 3
// fetches and draws (and a change of ratio), no page errors. Times
// are printed, never checked (bench/web_bench.mjs measures them).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { DESIGN, PLAY_BUTTON, sleep, siteArgument, startServer, newProfile, launch, openPage, waitFor, firstFrame,
         menuIn, storeDump, storeValue, pagePoint, framesPerSecond, waitForSync } from "./harness.mjs";

const site = siteArgument("tests/web/browser_test.mjs");
const shots = path.resolve(process.argv[3] || path.join(os.tmpdir(), "coralnest-browser-shots"));
fs.mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
let skipped = 0;
let engine = "chromium"; // the engine the checks are running in
let figures = {};
const allFigures = {};
// The row under the settings panel (design units): Save a copy, Load a copy, then Install and
// the full-screen switch when they are offered, centred, 200 apart for two and 190 for more.
function settingsRow(install, fullscreenSwitch) {
  const shown = ["save", "load"].concat(install ? ["install"] : [], fullscreenSwitch ? ["switch"] : []);
  const dx = shown.length > 2 ? 190 : 200;
  const row = {};
  shown.forEach((name, i) => { row[name] = { x: DESIGN.width / 2 + dx * (i - (shown.length - 1) / 2), y: 83 }; });
  return row;
}
// "Save a copy" and "Load a copy" in the home menu's settings panel: the page
// downloads the game's copy; a copy the desktop made ("coralnest store
// export", tests/fixtures/web/desktop-copy.txt) loads whole; a file that is
// not a copy is refused and the save stays as it was.
async function copyRoundTrip(browser, url, pageErrors) {
  const here = path.dirname(new URL(import.meta.url).pathname);
  const desktopCopy = path.join(here, "..", "fixtures", "web", "desktop-copy.txt");
  // WebKit's browser has its download folder from the start (webdriver.mjs); Chromium is told one over CDP.
  const downloads = browser.downloads || fs.mkdtempSync(path.join(os.tmpdir(), "coralnest-copies-"));
  const hostile = path.join(downloads, "not-a-copy.txt");
  fs.writeFileSync(hostile, "SQLite format 3\0 and then nothing of ours\n");
  const page = await openPage(browser, { width: 800, height: 480 }, pageErrors);
  try {
    if (!browser.downloads) {
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    }
    await page.goto(url);
    await menuIn(page);
    const tapDesign = async (x, y) => {
      const at = await pagePoint(page, { x, y });
      await page.mouse.click(at.x, at.y);
    };
    const openSettings = async () => {
      await sleep(3000); // the settings button pops in after the menu's buttons
      await tapDesign(760, 440);
      await sleep(300);
    };
    // Chromium offers installing the site once it is cached (beforeinstallprompt): then "Install" joins
    // the row, and at 800x480 (no bars) so does the full-screen switch; the copy buttons move left.
    const copyButton = async (which) => {
      const [install, fullscreenSwitch] =
        await page.evaluate(() => [window.coralnest.installOffered, window.coralnest.fullscreenSwitch]);
      return settingsRow(install, fullscreenSwitch)[which];
    };
    const loadFile = async (file) => {
      const at = await copyButton("load");
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), tapDesign(at.x, at.y)]);
      await chooser.accept([file]);
    };

    await openSettings();
    // The panel's Music bar at about half: a row in the store whatever the checks before left there.
    await tapDesign(421, 265);
    await sleep(300);
    const saveAt = await copyButton("save");
    await tapDesign(saveAt.x, saveAt.y);
    const saved = path.join(downloads, "coralnest-copy.txt");
    const deadline = Date.now() + 10000;
    while (!fs.existsSync(saved) && Date.now() < deadline) await sleep(100);
    const copy = fs.existsSync(saved) ? fs.readFileSync(saved, "utf8") : "";
    const rows = (await storeDump(page)).split("\n").filter((row) => row);
    check(copy.startsWith("coralnest saved game\nversion 1\nentries " + rows.length + "\n") &&
          /\nchecksum [0-9a-f]{8}\n$/.test(copy) && rows.length > 0 && rows.every((row) => copy.includes("\n" + row + "\n")),
          "Save a copy downloads the saved game in the desktop's format", copy.slice(0, 200) + " for " + rows.join(" | "));

    const synced = await page.evaluate(() => window.coralnest.saves.synced);
    await loadFile(desktopCopy);
    await waitFor(page, () => window.coralnest.storeDump().includes("key-money\tint\t98765\n"),
                  "the desktop's copy loaded", 10000);
    await waitForSync(page, synced);
    const loaded = await storeDump(page);
    check(storeValue(loaded, "key-money") === "98765" && storeValue(loaded, "key-coin") === "4321",
          "Load a copy takes a copy made by coralnest store export, and it reaches IndexedDB", loaded);

    await openSettings(); // the home menu started afresh after the load
    await loadFile(hostile);
    await sleep(1000);
    check(await storeDump(page) === loaded, "a file that is not a copy is refused and the save is unchanged");
  } finally {
    await page.close();
    if (!browser.downloads) fs.rmSync(downloads, { recursive: true, force: true });
  }
}

// Keeping the progress: a tab of Safari on an iPhone (its user agent, set
// before the load) sees the Home Screen note once, over the paused game, and
// not on the next load; the home menu's settings panel then offers "Install",
// which shows the note again. Where the browser offers installing (a synthetic
// beforeinstallprompt with a prompt() stub), the panel's "Install" calls it.
async function keepingProgress(browser, url, pageErrors) {
  const IPHONE = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 " +
                 "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1";
  const noteShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById("home-screen")).display !== "none");
  const openSettingsAndInstall = async (page) => {
    await sleep(3000); // the settings button pops in after the menu's buttons
    const install = settingsRow(true, await page.evaluate(() => window.coralnest.fullscreenSwitch)).install;
    for (const at of [{ x: 760, y: 440 }, install]) {
      const point = await pagePoint(page, at);
      await page.mouse.click(point.x, point.y);
      await sleep(300);
    }
  };

  let page = await openPage(browser, { width: 800, height: 480 }, pageErrors);
  try {
    await page.setUserAgent(IPHONE);
    await page.goto(url);
    await firstFrame(page);
    await waitFor(page, () => window.coralnest.background, "the game paused under the Home Screen note", 10000);
    const frames = await page.evaluate(() => window.coralnest.frames);
    await sleep(500);
    check(await noteShown(page) && (await page.evaluate(() => window.coralnest.frames)) === frames,
          "Safari on an iPhone: the Home Screen note shows over the paused game");
    await page.screenshot({ path: shotFile("home-screen-note") });
    await page.click("#home-screen-close");
    await menuIn(page);
    check(!(await noteShown(page)) && !(await page.evaluate(() => window.coralnest.background)),
          "closed, the note goes and the game plays");
    await page.reload();
    await menuIn(page);
    check(!(await noteShown(page)) && (await page.evaluate(() => window.coralnest.homeScreenNotes)) === 0,
          "the Home Screen note is not shown on the next load");
    await openSettingsAndInstall(page);
    check(await noteShown(page), "Install in the settings panel shows the Home Screen note again");
  } finally {
    await page.close();
  }

  page = await openPage(browser, { width: 800, height: 480 }, pageErrors);
  try {
    await page.goto(url);
    await menuIn(page);
    await page.evaluate(() => {
      window.installPrompted = 0;
      const offer = new Event("beforeinstallprompt", { cancelable: true });
      offer.prompt = () => { window.installPrompted += 1; return Promise.resolve(); };
      offer.userChoice = Promise.resolve({ outcome: "dismissed" });
      window.dispatchEvent(offer);
    });
    check(await page.evaluate(() => window.coralnest.installOffered), "the page keeps a beforeinstallprompt");
    await openSettingsAndInstall(page);
    check(await page.evaluate(() => window.installPrompted) === 1 && !(await noteShown(page)),
          "the settings panel's Install button appears and calls the browser's install prompt",
          String(await page.evaluate(() => window.installPrompted)));
    await page.screenshot({ path: shotFile("install-offered") });
  } finally {
    await page.close();
  }
}

// Full screen where no bar has room for the page's button (667x375): the settings panel's switch
// shows the state, turns full screen on and off, and follows when the browser leaves it; where a
// bar has room (1280x600) the button sits there and the panel has no switch.
async function fullScreenSwitch(browser, url, pageErrors) {
  const full = (page) => page.evaluate(() => !!document.fullscreenElement);
  const shows = (page) => page.evaluate(() => window.coralnest.fullscreenSwitchShows());
  const barButton = (page) =>
    page.evaluate(() => getComputedStyle(document.getElementById("fullscreen")).display !== "none");
  const clickDesign = async (page, at) => {
    const point = await pagePoint(page, at);
    await page.mouse.click(point.x, point.y);
  };
  const openSettings = async (page) => {
    // A touch screen's first tap goes full screen (Firefox here plays one): a tap on the sand, then out again.
    await clickDesign(page, { x: 400, y: 20 });
    await sleep(1000);
    if (await full(page)) await page.evaluate(() => document.exitFullscreen());
    await sleep(2000); // the settings button pops in after the menu's buttons
    await clickDesign(page, { x: 760, y: 440 });
    await waitFor(page, () => window.coralnest.fullscreenSwitchShows() !== "no panel", "the settings panel", 5000);
  };
  // Until full screen is `on` and the switch says so; false when it does not come.
  const settles = (page, on) => waitFor(page, (want) => !!document.fullscreenElement === want &&
                                          window.coralnest.fullscreenSwitchShows() === (want ? "on" : "off"),
                                        "full screen " + (on ? "on" : "off"), 5000, on).then(() => true, () => false);

  let page = await openPage(browser, { width: 667, height: 375, deviceScaleFactor: 2 }, pageErrors);
  try {
    await page.goto(url);
    await menuIn(page);
    check(!(await barButton(page)) && (await page.evaluate(() => window.coralnest.fullscreenSwitch)),
          "667x375: no bar has room for the full-screen button, the settings panel offers the switch");
    await openSettings(page);
    check(await settles(page, false), "the switch shows the state: off", await shows(page));
    await page.screenshot({ path: shotFile("fullscreen-switch") });
    const switchAt = async () => settingsRow(await page.evaluate(() => window.coralnest.installOffered), true).switch;
    await clickDesign(page, await switchAt());
    check(await settles(page, true), "tapping the switch turns full screen on (document.fullscreenElement)",
          String(await full(page)) + " " + (await shows(page)));
    await page.screenshot({ path: shotFile("fullscreen-switch-on") });
    await clickDesign(page, await switchAt());
    check(await settles(page, false), "tapping it again turns it off",
          String(await full(page)) + " " + (await shows(page)));
    await clickDesign(page, await switchAt());
    await settles(page, true);
    await page.evaluate(() => document.exitFullscreen());
    check(await settles(page, false), "full screen left by the browser (Escape), the switch follows: off",
          String(await full(page)) + " " + (await shows(page)));
  } finally {
    await page.close();
  }

  page = await openPage(browser, { width: 1280, height: 600, deviceScaleFactor: 1 }, pageErrors);
  try {
    await page.goto(url);
    await menuIn(page);
    const inBar = await barButton(page);
    await openSettings(page);
    check(inBar && !(await full(page)) && (await shows(page)) === "none",
          "1280x600: the full-screen button sits in a bar, the settings panel has no switch",
          "button " + inBar + ", switch " + (await shows(page)));
  } finally {
    await page.close();
  }
}

function check(ok, what, detail = "") {
  if (ok) {
    passed++;
    console.log("  ok    [" + engine + "] " + what);
  } else {
    failed++;
    console.log("  FAIL  [" + engine + "] " + what + (detail ? ": " + detail : ""));
  }
  return ok;
}
// Engines whose automation fails now and then on its own, and what was seen: a failed run is
// printed whole and repeated once, and the second run's result counts.
const RUN_AGAIN = {
  webkit: "WebKitGTK under automation failed about one run in eight here: a wasm trap in the frame " +
          "callback that no sanitizer build reproduced, or a page's first script never answered",
};
// What an engine's driver cannot do, and why; the checks that need it are skipped there.
const CANNOT = {
  chromium: {},
  firefox: {
    // browsingContext.setViewport on a playing page never returns once the hint shows
    // (seen with Firefox ESR 153); the hint over a page loaded upright is still checked.
    rotate: "its driver's viewport change hangs on a playing page turned upright",
    // The download folder is set through a CDP call, which WebDriver BiDi does not carry.
    copy: "its driver cannot choose where a download goes",
    // The user agent is set over CDP (Network.setUserAgentOverride); not tried over WebDriver BiDi.
    install: "checked in Chromium only: an iPhone user agent set before a load, through CDP",
    throttle: "checked in Chromium only: a slow network through CDP",
  },
  webkit: {
    // MiniBrowser under automation keeps site data in memory (an ephemeral session): it dies with the process.
    kill: "its automation browser keeps site data in memory only, so nothing outlives a killed browser",
    // Seen: a W3C touch action arrives as pointerdown with pointerType "mouse", and no touchstart.
    touch: "its driver sends touch actions as mouse events",
    // WebKitGTK takes (pointer: coarse) from the input devices; Xvfb has no touch screen.
    rotate: "no coarse pointer without a touch screen, so the upright hint never shows",
    // GDK_SCALE in the browser's environment sets its pixel ratio once, as it starts.
    rescale: "a browser's pixel ratio is fixed as it starts (GDK_SCALE)",
    throttle: "checked in Chromium only: a slow network through CDP",
  },
};
// True when the engine can do `need`; otherwise prints `what` as skipped.
function can(need, what) {
  const reason = CANNOT[engine][need];
  if (reason === undefined) return true;
  skipped++;
  console.log("  skip  [" + engine + "] " + what + ": skipped (" + engine + ": " + reason + ")");
  return false;
}
// A screenshot's file: the engine in the name (Chromium's keep their plain names).
const shotFile = (name) => path.join(shots, (engine === "chromium" ? "" : engine + "-") + name + ".png");

// ---- pictures: the screenshot's pixels (8-bit RGB/RGBA PNG, no interlace)
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}
// Distinct colours (to 4 bits a channel) and mean brightness of the canvas.
async function canvasPicture(page, name) {
  const canvas = await page.$("#canvas");
  const png = Buffer.from(await canvas.screenshot({ type: "png" }));
  fs.writeFileSync(shotFile(name), png);
  const { width, height, channels, pixels } = decodePng(png);
  const colours = new Set();
  let sum = 0;
  for (let i = 0; i < width * height; i++) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    sum += r + g + b;
  }
  return { colours: colours.size, brightness: sum / (3 * width * height), pixels, width, height, channels };
}
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let changed = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; i++) {
    const d = Math.abs(a.pixels[i * a.channels] - b.pixels[i * b.channels]) +
              Math.abs(a.pixels[i * a.channels + 1] - b.pixels[i * b.channels + 1]) +
              Math.abs(a.pixels[i * a.channels + 2] - b.pixels[i * b.channels + 2]);
    if (d > 48) changed++;
  }
  return changed / n;
}
const server = await startServer(site);
const url = server.origin + "/index.html?seed=7&date=1/5/2026";
const desktop = { width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true };
const engines = (process.env.CORALNEST_BROWSERS || "chromium,firefox,webkit").split(",").filter((e) => e);
const seconds = {};
try {
  for (engine of engines) {
    if (!CANNOT[engine]) throw new Error("unknown engine " + engine + " in CORALNEST_BROWSERS");
    const started = Date.now();
    const before = { passed, failed, skipped };
    figures = allFigures[engine] = {};
    await inEngine();
    if (failed > before.failed && RUN_AGAIN[engine]) {
      // Its failures stay in the output above; only the second run's count.
      console.log("  note  [" + engine + "] " + (failed - before.failed) + " check(s) failed; the engine runs once more (" +
                  RUN_AGAIN[engine] + ")");
      ({ passed, failed, skipped } = before);
      figures = allFigures[engine] = {};
      await inEngine();
    }
    seconds[engine] = Math.round((Date.now() - started) / 1000);
    console.log("browser test [" + engine + "]: " + seconds[engine] + " s");
  }
} finally {
  server.close();
}
console.log("browser figures: " + JSON.stringify(allFigures));
console.log("browser test seconds: " + JSON.stringify(seconds));
console.log("screenshots: " + shots);
console.log(`browser-test: ${passed} passed, ${failed} failed, ${skipped} skipped (${engines.join(", ")})`);
process.exit(failed === 0 && engines.length > 0 ? 0 : 1);

// Every check, in the engine `engine`, on a fresh profile.
async function inEngine() {
const profile = newProfile();
const pageErrors = [];
let browser;
try {
  browser = await launch(profile, engine, server);
  console.log("browser test [" + engine + "]: " + (await browser.version()) + ", site " + server.origin);

  // First visit: a fresh profile, the home menu, PLAY with the mouse.
  let page = await openPage(browser, desktop, pageErrors);
  await page.goto(url);
  await firstFrame(page);
  figures.firstFrameMs = await page.evaluate(() => window.coralnest.firstFrameMs);
  check(figures.firstFrameMs > 0, "a first frame (" + figures.firstFrameMs.toFixed(0) + " ms after navigation)");
  await menuIn(page);
  const home = await canvasPicture(page, "home");
  check(home.colours > 200 && home.brightness > 20, "the home screen is not blank",
        home.colours + " colours, brightness " + home.brightness.toFixed(1));
  // The pictures: the browser's own decoder where it gives exact straight RGBA (its worker checks a
  // probe first), else the game's libpng. Where the browser decodes, its pixels of translucent
  // pictures are the game's own decode's, byte for byte.
  figures.decoder = await page.evaluate(() => window.coralnest.pictures.decoder);
  figures.beforeFirstFrame = await page.evaluate(() => window.coralnest.timings.beforeFirstFrame);
  const compared = await page.evaluate((paths) => window.coralnest.comparePictures(paths),
                                       ["/assets/star.png", "/assets/font-normal.png", "/assets/home-menu.png",
                                        "/assets/fish-list.png"]);
  const sameBytes = Object.values(compared.pictures).every((p) => p.bytes > 0 && p.differing === 0 &&
                                                                   p.bytes === p.ownBytes);
  const translucent = Object.values(compared.pictures).reduce((n, p) => n + p.translucent, 0);
  if (figures.decoder) {
    check(compared.decoder === figures.decoder && sameBytes && translucent > 1000 &&
          figures.beforeFirstFrame.fromBrowser === figures.beforeFirstFrame.pictures &&
          figures.beforeFirstFrame.pictures > 0,
          "the browser decodes the pictures (" + figures.decoder + "): the same bytes as the game's libpng, " +
          translucent + " translucent pixels among them; " + figures.beforeFirstFrame.fromBrowser +
          " of the first frame's " + figures.beforeFirstFrame.pictures + " pictures came from it (none held back)",
          JSON.stringify(compared) + " " + JSON.stringify(figures.beforeFirstFrame));
  } else {
    check(compared.decoder === null && figures.beforeFirstFrame.fromBrowser === 0,
          "no exact image decoder in this browser: the game decodes every picture itself",
          JSON.stringify(compared) + " " + JSON.stringify(figures.beforeFirstFrame));
  }
  figures.homeFps = await framesPerSecond(page, 3000);
  check(figures.homeFps > 0, "home runs (" + figures.homeFps.toFixed(1) + " fps)");
  if (figures.decoder) {
    // The pictures the first frame does not draw wait for it, then come.
    const held = await page.evaluate(() => ({ pending: [...window.coralnest.pictures.pending],
                                              lastAt: window.coralnest.timings.browserDecodedAt,
                                              first: window.coralnest.firstFrameMs }));
    check(held.pending.length === 0 && held.lastAt > held.first,
          "the pictures held back until the first frame are decoded after it", JSON.stringify(held));
  }
  // The manifest and the icons are linked once the first frame is drawn.
  const links = await page.evaluate(() => [...document.head.querySelectorAll("link")]
    .map((link) => link.rel + " " + link.getAttribute("href")).filter((link) => /^(manifest|icon|apple-touch-icon) /.test(link)));
  check(JSON.stringify(links) === JSON.stringify(["manifest manifest.webmanifest", "icon icon-192.png",
                                                  "apple-touch-icon apple-touch-icon.png"]),
        "after the first frame the page links its manifest and icons", JSON.stringify(links));

  let synced = await page.evaluate(() => window.coralnest.saves.synced);
  const play = await pagePoint(page, PLAY_BUTTON);
  await page.mouse.click(play.x, play.y);
  // The first play starts the guide, which is saved as shown at once.
  await waitFor(page, () => /^key_guide\tint\t[67]$/m.test(window.coralnest.storeDump()), "play after PLAY", 10000);
  check(true, "PLAY by mouse starts play (the guide is shown)");
  figures.homeToPlayMs = await page.evaluate(() => window.coralnest.homeToPlayMs);
  check(figures.homeToPlayMs > 0, "home to play: " + (figures.homeToPlayMs || 0).toFixed(0) +
        " ms from the click to the first play frame");
  await sleep(1000);
  const guide = await canvasPicture(page, "play-guide");
  check(difference(home, guide) > 0.2, "the play scene is drawn", "changed " + difference(home, guide).toFixed(2));
  figures.saveLatencyMs = await waitForSync(page, synced);
  check(figures.saveLatencyMs > 0, "the save reaches IndexedDB (" + figures.saveLatencyMs.toFixed(0) +
        " ms after its commit)");

  // Offline: once the first visit has cached everything, a reload with no network starts the game.
  await waitFor(page, () => window.coralnest.offlineReady, "the site cached for offline play", 20000);
  page.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  await firstFrame(page);
  check(true, "the game starts offline after the first visit");
  await page.setOfflineMode(false);
  page.offline = false;

  // An offline copy cut short (a tab closed while the file came in): the page fetches it again,
  // plays with the whole file and keeps that one.
  const cutShort = ["coralnest.wasm", "coralnest.data", "art-1x.pack"];
  await page.evaluate(async (names) => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        if (!names.some((n) => request.url.includes(n + "?"))) continue;
        const body = await (await cache.match(request)).arrayBuffer();
        await cache.put(request, new Response(body.slice(0, body.byteLength >> 1)));
      }
    }
  }, cutShort);
  const shortLines = [];
  const onShort = (message) => shortLines.push(message.text());
  page.on("console", onShort);
  await page.reload();
  await menuIn(page);
  page.off("console", onShort);
  const mended = await canvasPicture(page, "home-after-short-copy");
  const kept = await page.evaluate(async (names) => {
    const sizes = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const n = names.find((m) => request.url.includes(m + "?"));
        if (n) sizes[n] = (await (await cache.match(request)).arrayBuffer()).byteLength;
      }
    }
    return sizes;
  }, cutShort);
  const refetchedUrls = await page.evaluate(() => window.coralnest.refetched);
  const refetched = cutShort.filter((n) => refetchedUrls.some((url) => url.startsWith(n + "?")));
  const unreadable = shortLines.filter((l) => /unreadable|is broken|not found/.test(l));
  const whole = Object.fromEntries(cutShort.map((n) => [n, fs.statSync(path.join(site, n)).size]));
  check(unreadable.length === 0 && mended.colours > 200 && refetched.length === cutShort.length &&
        cutShort.every((n) => kept[n] === whole[n]),
        "an offline copy cut short is fetched again, played whole and kept whole",
        "refetched " + JSON.stringify(refetched) + ", kept " + JSON.stringify(kept) + " of " + JSON.stringify(whole) +
        "; " + unreadable.slice(0, 3).join(" | "));

  // Reload: the save is still there; PLAY by touch, then shots cost money.
  await page.reload();
  await firstFrame(page);
  let dump = await storeDump(page);
  check(Number(storeValue(dump, "key_guide")) >= 6, "the save survives a reload",
        "key_guide " + storeValue(dump, "key_guide"));
  const moneyBefore = Number(storeValue(dump, "key-money"));
  await menuIn(page);
  await page.touchscreen.tap(play.x, play.y);
  await sleep(2500); // the scene change and the sea's first fish
  const sea = await canvasPicture(page, "play");
  check(difference(home, sea) > 0.2, can("touch", "PLAY by touch starts play") ? "PLAY by touch starts play"
                                                                               : "PLAY by a tap (a click) starts play");
  figures.playFps = await framesPerSecond(page, 3000);
  for (const [x, y] of [[400, 300], [250, 250], [550, 320], [320, 380], [480, 200], [650, 280]]) {
    const p = await pagePoint(page, { x, y });
    await page.touchscreen.tap(p.x, p.y);
    await sleep(250);
  }
  await canvasPicture(page, "shots");
  // Another tab in front: this page is hidden, the game goes to the background and saves,
  // and the save is copied to IndexedDB at once; in front again, the game goes on.
  synced = await page.evaluate(() => window.coralnest.saves.synced);
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor(page, () => document.hidden, "the page hidden");
  const hiddenLatency = await waitForSync(page, synced);
  const moneyHidden = Number(storeValue(await storeDump(page), "key-money"));
  check(moneyHidden < moneyBefore, "a hidden page saves the game (shots cost money: " + moneyBefore + " -> " +
        moneyHidden + "), in IndexedDB " + hiddenLatency.toFixed(0) + " ms after the commit");
  await other.close();
  await page.bringToFront();
  const framesBack = await page.evaluate(() => window.coralnest.frames);
  await waitFor(page, (n) => window.coralnest.frames > n + 30, "frames after the page is shown again", 10000, framesBack);
  check(true, "shown again, the game goes on");
  // Escape pauses, the back gesture resumes: resuming saves the balances.
  synced = await page.evaluate(() => window.coralnest.saves.synced);
  await page.keyboard.press("Escape");
  await sleep(400);
  const paused = await canvasPicture(page, "paused");
  check(difference(sea, paused) > 0.05, "Escape is the back key (the pause box)");
  await page.evaluate(() => history.back());
  await sleep(400);
  dump = await storeDump(page);
  const moneyAfter = Number(storeValue(dump, "key-money"));
  check(moneyAfter < moneyBefore, "shots cost money", moneyBefore + " -> " + moneyAfter);
  check(await page.evaluate(() => history.state && history.state.coralnest === true),
        "the back gesture in play stays in the game");
  const latency = await waitForSync(page, synced);
  check(latency > 0, "the resumed game's save reaches IndexedDB (" + latency.toFixed(0) + " ms)");
  figures.saveLatencyMs = Math.max(figures.saveLatencyMs, latency);

  // Killed a few seconds after the save: the next start has it.
  if (can("kill", "the save survives a killed browser")) {
    await sleep(2000);
    browser.process().kill("SIGKILL");
    await new Promise((resolve) => browser.process().once("exit", resolve)).catch(() => {});
    browser = await launch(profile, engine, server);
    page = await openPage(browser, desktop, pageErrors);
    const startLines = [];
    page.on("console", (message) => startLines.push(message.text()));
    await page.goto(url);
    await firstFrame(page);
    dump = await storeDump(page);
    check(Number(storeValue(dump, "key-money")) === moneyAfter, "the save survives a killed browser",
          "key-money " + storeValue(dump, "key-money") + ", expected " + moneyAfter + "; " +
          JSON.stringify(await page.evaluate(() => window.Module.FS.readdir("/data"))) + " " +
          startLines.filter((l) => /store|damaged|salvage/.test(l)).join(" | "));
  } else {
    await page.reload(); // the home menu again, as after the restart
    await firstFrame(page);
  }

  // One tab at a time, two pages on one profile: the second waits with "Play
  // here"; taking over makes the first save, copy its store and stop; nothing
  // either tab spent or won is lost, each way; a crashed tab frees its claim.
  const elsewhere = (p) => p.evaluate(() => {
    const e = document.getElementById("elsewhere");
    return e.classList.contains("hidden") ? "" : document.getElementById("elsewhere-text").textContent;
  });
  const shoot = async (p) => {
    for (const [x, y] of [[400, 300], [250, 250], [550, 320], [480, 200]]) {
      const at = await pagePoint(p, { x, y });
      await p.touchscreen.tap(at.x, at.y);
      await sleep(200);
    }
  };
  const money = async (p) => Number(storeValue(await storeDump(p), "key-money"));
  await menuIn(page);
  await page.touchscreen.tap(play.x, play.y);
  await sleep(2500);
  const moneyA0 = await money(page);
  await shoot(page);
  const second = await openPage(browser, desktop, pageErrors);
  await second.goto(url);
  await waitFor(second, () => !document.getElementById("elsewhere").classList.contains("hidden"), "the claim shown");
  check((await elsewhere(second)) === "Coralnest is open in another tab" &&
        (await second.evaluate(() => window.coralnest.frames)) === 0,
        "a second tab does not start a second game: \"Coralnest is open in another tab\"");
  await second.bringToFront(); // a player clicks in the tab they see
  await second.click("#play-here");
  await waitFor(page, () => window.coralnest.yielded, "the first tab handing over");
  await firstFrame(second);
  const moneyA = await money(page); // the first tab's store as it stopped
  const framesA = await page.evaluate(() => window.coralnest.frames);
  await sleep(500);
  check((await elsewhere(page)) === "Playing in another tab" &&
        (await page.evaluate(() => window.coralnest.frames)) === framesA,
        "taking over stops the first tab: \"Playing in another tab\"");
  check(moneyA < moneyA0 && (await money(second)) === moneyA, "the second tab has what the first spent",
        moneyA0 + " -> " + moneyA + ", second tab " + (await money(second)));
  await menuIn(second);
  const playB = await pagePoint(second, PLAY_BUTTON);
  await second.touchscreen.tap(playB.x, playB.y);
  await sleep(2500);
  await shoot(second);
  await page.bringToFront();
  await page.click("#play-here"); // the first tab takes it back (a reload)
  await waitFor(second, () => window.coralnest.yielded, "the second tab handing back");
  const moneyB = await money(second);
  await firstFrame(page);
  check(moneyB < moneyA && (await money(page)) === moneyB, "taken back, the first tab has what the second spent",
        moneyA + " -> " + moneyB + ", first tab " + (await money(page)));
  // A closed tab frees its claim (a killed browser's claim is gone too: the restart above played
  // at once), and a tab that waits for it then plays on its own.
  await second.close();
  const waiting = await openPage(browser, desktop, pageErrors);
  await waiting.goto(url);
  await waitFor(waiting, () => !document.getElementById("elsewhere").classList.contains("hidden"),
                "the third tab waiting");
  await page.close({ runBeforeUnload: false });
  page = waiting;
  await firstFrame(page);
  check((await elsewhere(page)) === "" && (await money(page)) === moneyB,
        "a closed tab frees its claim: the tab waiting for it plays on its own, with the save");

  // A database damaged past saving (its write-ahead log gone too, so no key can
  // be salvaged): moved aside (never deleted), a console line, a fresh start.
  const lines = [];
  page.on("console", (message) => lines.push(message.text()));
  await page.evaluate(async () => {
    const fs = window.Module.FS;
    for (const name of ["/data/coralnest.db-wal", "/data/coralnest.db-shm"]) {
      try { fs.unlink(name); } catch (e) { /* not there */ }
    }
    fs.writeFile("/data/coralnest.db", "this is not a database, it is a damaged file ".repeat(40));
    await window.coralnest.syncSaves();
  });
  await page.reload();
  await firstFrame(page);
  const files = await page.evaluate(() => window.Module.FS.readdir("/data"));
  // The page keeps the game's log too: WebKit's driver sees no console line from before a load.
  lines.push(...(await page.evaluate(() => window.coralnest.logLines)));
  dump = await storeDump(page);
  check(files.includes("coralnest.db.corrupt-1") && lines.some((l) => l.includes("damaged")) &&
        storeValue(dump, "key_guide") === undefined, "a damaged stored database is moved aside, the game starts fresh",
        JSON.stringify(files) + " " + lines.filter((l) => l.includes("store")).join(" | "));
  await page.close();

  // A phone in landscape: the canvas fits with its aspect, at the pixel ratio, and plays by touch.
  const phone = { width: 780, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
  page = await openPage(browser, phone, pageErrors);
  await page.goto(url);
  await menuIn(page);
  const fit = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height],
             ratio: devicePixelRatio, turn: getComputedStyle(document.getElementById("turn")).display };
  });
  check(Math.abs(fit.width / fit.height - 5 / 3) < 0.02 && fit.left >= -0.5 && fit.top >= -0.5 &&
        fit.left + fit.width <= phone.width + 0.5 && fit.top + fit.height <= phone.height + 0.5 &&
        Math.abs(fit.height - phone.height) < 1, "the canvas fits the phone with its aspect", JSON.stringify(fit));
  check(Math.abs(fit.pixels[0] - fit.width * fit.ratio) <= 2, "the canvas is drawn at the pixel ratio",
        JSON.stringify(fit.pixels) + " for " + fit.width.toFixed(1) + " x " + fit.ratio);
  check(fit.turn === "none", "no turn-your-phone hint in landscape");
  const phoneHome = await canvasPicture(page, "phone-home");
  const phonePlay = await pagePoint(page, PLAY_BUTTON);
  await page.touchscreen.tap(phonePlay.x, phonePlay.y);
  await sleep(2500);
  const phoneSea = await canvasPicture(page, "phone-play");
  check(difference(phoneHome, phoneSea) > 0.2, can("touch", "PLAY by touch on the phone") ? "PLAY by touch on the phone"
                                                                                         : "PLAY by a tap (a click) on the phone");
  if (can("rotate", "turning a playing phone upright: the hint, the game paused and saved under it, resumed")) {
    synced = await page.evaluate(() => window.coralnest.saves.synced);
    await page.setViewport({ width: 360, height: 780, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await sleep(300);
    check(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display) !== "none",
          "an upright phone sees the turn-your-phone hint");
    await waitFor(page, () => window.coralnest.background, "the game paused under the hint");
    await waitForSync(page, synced);
    const framesUpright = await page.evaluate(() => window.coralnest.frames);
    await sleep(1000);
    check((await page.evaluate(() => window.coralnest.frames)) === framesUpright,
          "under the hint the game is paused and saved as when hidden");
    await page.screenshot({ path: shotFile("phone-upright") });
    await page.setViewport(phone);
    await waitFor(page, (n) => window.coralnest.frames > n + 30, "frames after turning back", 10000, framesUpright);
    check(!(await page.evaluate(() => window.coralnest.background)), "turned back, the game goes on");
  }
  await page.close();

  // Upright from the start: the loading bar is not hidden by the hint.
  page = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                        pageErrors);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  const whileLoading = await page.evaluate(() => ({
    turn: getComputedStyle(document.getElementById("turn")).display,
    loading: getComputedStyle(document.getElementById("loading")).display,
    frames: window.coralnest.frames,
  }));
  check(whileLoading.frames > 0 || (whileLoading.turn === "none" && whileLoading.loading !== "none"),
        "the hint does not hide the loading bar", JSON.stringify(whileLoading));
  await firstFrame(page);
  await page.close();

  // A slow first visit: the loading screen is held back at first (a quick start would only flash
  // it) and shows, with the bar's figure, once the start has taken half a second.
  if (can("throttle", "a slow first visit shows the loading screen after half a second")) {
    const fresh = await browser.createBrowserContext(); // no cache, no service worker
    const slow = await openPage(fresh, { width: 800, height: 480, deviceScaleFactor: 1 }, pageErrors);
    const cdp = await slow.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 1e6 });
    await slow.goto(url, { waitUntil: "domcontentloaded" });
    const loadingState = () => slow.evaluate(() => ({
      at: Math.round(performance.now()), frames: window.coralnest.frames,
      visibility: getComputedStyle(document.getElementById("loading")).visibility,
      text: document.getElementById("loading-text").textContent,
    }));
    const early = await loadingState();
    await slow.waitForFunction(() => performance.now() > 900, { timeout: 10000 });
    const later = await loadingState();
    check((early.at >= 450 || early.visibility === "hidden") && later.frames === 0 &&
          later.visibility === "visible" && /^Loading \d+%$/.test(later.text),
          "a slow first visit shows the loading screen after half a second, with its figure",
          JSON.stringify({ early, later }));
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await firstFrame(slow);
    check(await slow.evaluate(() => document.getElementById("loading").classList.contains("gone")),
          "the loading screen goes with the first frame");
    await slow.close();
    await fresh.close();
  }

  // The full-screen button never lies over the game's picture.
  for (const viewport of [{ width: 667, height: 375 }, { width: 844, height: 390 }, { width: 1024, height: 768 },
                          { width: 800, height: 480 }, { width: 1920, height: 1080 }]) {
    page = await openPage(browser, { ...viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, pageErrors);
    await page.goto(url, { waitUntil: "domcontentloaded" }); // placed as the page starts, and on every resize
    const where = await page.evaluate(() => {
      const b = document.getElementById("fullscreen");
      const c = document.getElementById("canvas").getBoundingClientRect();
      const r = b.getBoundingClientRect();
      const shown = getComputedStyle(b).display !== "none";
      return { shown, over: shown && r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top,
               size: [r.width, r.height] };
    });
    check(!where.over, "the full-screen button is off the picture at " + viewport.width + "x" + viewport.height +
          (where.shown ? " (in a bar)" : " (no bar has room: none)"), JSON.stringify(where));
    await page.close();
  }

  if (can("fullscreen", "the settings panel's full-screen switch where no bar has room; none where one has")) {
    await fullScreenSwitch(browser, url, pageErrors);
  }

  if (can("copy", "Save a copy downloads the game; Load a copy takes the desktop's copy and refuses a hostile file")) {
    await copyRoundTrip(browser, url, pageErrors);
  }

  if (can("install", "the Home Screen note on an iPhone's Safari, once and from settings; Install where offered")) {
    await keepingProgress(browser, url, pageErrors);
  }

  // Screenshots to look at: home, shop, settings, Quit? and the hint on two phones.
  for (const [name, viewport] of [["667x375@2", { width: 667, height: 375, deviceScaleFactor: 2 }],
                                  ["390x844@3", { width: 390, height: 844, deviceScaleFactor: 3 }]]) {
    page = await openPage(browser, { ...viewport, isMobile: true, hasTouch: true }, pageErrors);
    await page.goto(url);
    await (viewport.width > viewport.height ? menuIn(page) : firstFrame(page)); // upright, the game waits
    const shot = (what) => page.screenshot({ path: shotFile("look-" + name + "-" + what) });
    if (viewport.width > viewport.height) {
      await shot("home");
      const tapDesign = async (x, y) => {
        const at = await pagePoint(page, { x, y });
        await page.touchscreen.tap(at.x, at.y);
      };
      await tapDesign(760, 440);
      await sleep(300);
      await shot("settings");
      await page.keyboard.press("Escape");
      await sleep(200);
      await page.keyboard.press("Escape");
      await sleep(300);
      await shot("quit");
      await page.keyboard.press("Escape");
      await sleep(200);
      // SHOP opens the play scene, which keeps its shop closed while the first-play guide runs:
      // the play scene's own shop button then.
      await tapDesign(590, 200);
      await sleep(2500);
      await tapDesign(28, 452);
      await sleep(1500);
      await shot("shop");
    } else {
      await shot("hint");
    }
    await page.close();
  }

  // The art set: a page fetches only the pack of the set its screen asks for (2x above 1.25
  // pixels a design unit), and the other one when the screen changes to it.
  for (const [ratio, set] of [[1, 1], [2, 2], [3, 2]]) {
    page = await openPage(browser, { width: 800, height: 480, deviceScaleFactor: ratio, hasTouch: true }, pageErrors);
    const packs = [];
    const log = [];
    page.on("request", (request) => {
      const m = /art-(\d)x\.pack/.exec(request.url());
      if (m) packs.push(Number(m[1]));
    });
    page.on("console", (message) => log.push(message.text()));
    await page.goto(url);
    // The set is chosen and fetched before the first frame; at 1 the page goes on to a change of ratio.
    await (ratio === 1 ? menuIn(page) : firstFrame(page));
    const shot = await canvasPicture(page, "art-ratio-" + ratio);
    check(JSON.stringify(packs) === JSON.stringify([set]) &&
          log.some((l) => l.includes("content scale: the 2x set")) === (set === 2),
          "pixel ratio " + ratio + ": the " + set + "x art set, fetched alone (" + shot.width + "x" + shot.height + ")",
          "packs " + JSON.stringify(packs) + "; " + log.filter((l) => l.includes("content scale")).join(" | "));
    if (ratio === 1 && can("rescale", "pixel ratio 1 then 2: the 2x pack is fetched then and drawn")) {
      // The pixel ratio goes up (a zoom, another screen): the 2x pack comes and the game takes it.
      await page.setViewport({ width: 800, height: 480, deviceScaleFactor: 2, hasTouch: true });
      await waitFor(page, () => (window.coralnest.artSets || []).includes(2), "the 2x art").catch(() => {});
      await sleep(500);
      const sharper = await canvasPicture(page, "art-ratio-1-then-2");
      check(JSON.stringify(packs) === JSON.stringify([1, 2]) && log.some((l) => l.includes("content scale: the 2x set")),
            "pixel ratio 1 then 2: the 2x pack is fetched then and drawn (" + sharper.width + "x" + sharper.height + ")",
            "packs " + JSON.stringify(packs) + "; " + log.filter((l) => l.includes("content scale")).join(" | "));
    }
    await page.close();
  }

  check(pageErrors.length === 0, "no page errors", pageErrors.join(" | "));
} catch (error) {
  check(false, "the browser test ran to its end", error.stack || String(error));
} finally {
  if (browser) await browser.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
}
}
