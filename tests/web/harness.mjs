// What the browser test and the browser benchmark share: the site served on
// loopback, Debian's Chromium and Firefox ESR through puppeteer-core and
// WebKitGTK through its WebDriver (webdriver.mjs), and the page's API.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { launchWebKit } from "./webdriver.mjs";

// puppeteer-core lives outside the tree (tools/web/puppeteer.sh installs it).
const modules = process.env.CORALNEST_NODE_MODULES;
const puppeteer = createRequire(path.join(modules || process.cwd(), "index.js"))("puppeteer-core");
const chromium = process.env.CORALNEST_CHROMIUM || "/usr/bin/chromium";
const firefox = process.env.CORALNEST_FIREFOX || "/usr/bin/firefox-esr";

export const DESIGN = { width: 800, height: 480 };
export const PLAY_BUTTON = { x: 255, y: 211 }; // the home menu's play button, design units (origin bottom left)
const MENU_IN_FRAMES = 240; // the home menu's buttons have come in (four seconds)
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site folder, or a usage message and exit status 2.
export function siteArgument(script) {
  const site = process.argv[2] ? path.resolve(process.argv[2]) : "";
  if (!site || !fs.existsSync(path.join(site, "index.html"))) {
    console.error(`usage: node ${script} SITE  (SITE from tools/build-web.sh)`);
    process.exit(2);
  }
  return site;
}

// A static server for the site on 127.0.0.1 (a free port); resolves to its origin and a close().
// While its `offline` is set it drops every connection, as a network that is gone.
const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
};
export async function startServer(site) {
  let served;
  const server = http.createServer((request, response) => {
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url, "http://127.0.0.1");
    let file = path.normalize(path.join(site, decodeURIComponent(url.pathname)));
    if (!file.startsWith(site)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                                "Content-Length": body.length, "Cache-Control": "no-cache" });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  served = { origin: "http://127.0.0.1:" + server.address().port, offline: false, close: () => server.close() };
  return served;
}

// Chromium on a profile folder (made fresh by newProfile), WebGL through SwiftShader.
export function newProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "coralnest-chromium-"));
}
// `server` (from startServer) is WebKit's network: its driver cannot go offline itself.
export function launch(profile, engine = "chromium", server = undefined) {
  if (engine === "webkit") return launchWebKit(server);
  if (engine !== "chromium" && engine !== "firefox") throw new Error("no driver for the engine " + engine);
  if (engine === "firefox") {
    // Headless Firefox has no WebGL here: it runs in a window, on the X display
    // tools/web/browser-test.sh starts (Xvfb).
    if (!process.env.DISPLAY) throw new Error("Firefox needs an X display (run under xvfb-run)");
    if (!fs.existsSync(firefox)) throw new Error(firefox + " is missing (tools/install-packages.sh web-test)");
    // Its driver cannot emulate a touch device per page, so the whole browser
    // plays one: a coarse pointer (the upright hint, finger-sized buttons) and touch events.
    const extraPrefsFirefox = { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1,
                                "dom.w3c_touch_events.enabled": 1 };
    return puppeteer.launch({ browser: "firefox", protocol: "webDriverBiDi", executablePath: firefox, headless: false,
                              userDataDir: profile, defaultViewport: null, protocolTimeout: 120000, extraPrefsFirefox });
  }
  const args = [
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-quic", "--no-default-browser-check", "--autoplay-policy=user-gesture-required",
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args,
                            defaultViewport: null, protocolTimeout: 120000 });
}

// A tab with the viewport; page errors (and console errors while online) go into `errors`.
export async function openPage(browser, viewport, errors = []) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error" && !page.offline) errors.push(message.text());
  });
  return page;
}

export async function waitFor(page, test, what, timeoutMs = 20000, arg = undefined) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(test, arg).catch(() => undefined);
    if (value) return value;
    if (Date.now() > until) {
      const state = await page.evaluate(() => JSON.stringify({
        frames: window.coralnest && window.coralnest.frames, hidden: document.hidden,
        elsewhere: !document.getElementById("elsewhere").classList.contains("hidden"),
        loading: document.getElementById("loading-text").textContent,
      })).catch((error) => String(error));
      throw new Error("timed out waiting for " + what + " (page: " + state + ")");
    }
    await sleep(50);
  }
}
export const firstFrame = (page) =>
  waitFor(page, () => window.coralnest && window.coralnest.frames >= 1, "the first frame", 30000);
export const menuIn = (page) =>
  waitFor(page, (n) => window.coralnest.frames >= n, "the home menu", 30000, MENU_IN_FRAMES);
export const storeDump = (page) => page.evaluate(() => window.coralnest.storeDump());
export function storeValue(dump, key) {
  const line = dump.split("\n").find((l) => l.startsWith(key + "\t"));
  return line === undefined ? undefined : line.split("\t")[2];
}

// A design point (origin bottom left) on the page.
export async function pagePoint(page, point) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (point.x / DESIGN.width) * box.width,
           y: box.top + (1 - point.y / DESIGN.height) * box.height };
}

// Frames drawn per second over `ms` of wall time.
export async function framesPerSecond(page, ms) {
  const start = await page.evaluate(() => [window.coralnest.frames, performance.now()]);
  await sleep(ms);
  const end = await page.evaluate(() => [window.coralnest.frames, performance.now()]);
  return ((end[0] - start[0]) * 1000) / (end[1] - start[1]);
}

// Waits until a copy to IndexedDB after the `after`-th has finished; its delay after the commit, in ms.
export async function waitForSync(page, after) {
  await waitFor(page, (n) => window.coralnest.saves.synced > n, "the saved game in IndexedDB", 10000, after);
  return page.evaluate(() => window.coralnest.saves.lastLatencyMs);
}
