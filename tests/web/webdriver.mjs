// WebKitGTK for the browser test: Debian's WebKitWebDriver with its
// MiniBrowser, driven over classic W3C WebDriver (HTTP), behind the part of
// puppeteer's Browser and Page the checks use.
//
// What the engine or its driver decides, and how the pages live with it:
// - The pixel ratio is the browser process's (GDK_SCALE in the driver's
//   environment), so a page is placed in a browser of the ratio its first
//   viewport asks for; one browser (and driver) per ratio, started when first
//   needed. Each has its own session data: MiniBrowser under automation keeps
//   site data in memory only, shared by its windows and gone with it.
// - A page is a window of its own; a viewport is the window's size less its
//   chrome, measured. In front means the other pages' windows minimised (a
//   minimised window's document is hidden, as a background tab's).
// - Classic WebDriver carries no console and no network events. Console
//   lines and uncaught errors are caught in the page from the moment its
//   document has loaded (a hook put in after each load, read after each
//   command); the requests are the page's Resource Timing entries.
// - Going offline is the test's own server refusing connections.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

const DRIVER = process.env.CORALNEST_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.CORALNEST_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
// The drivers' ports: free ones the system picks (several test runs side by side), or from this one up.
const FIRST_PORT = Number(process.env.CORALNEST_WEBDRIVER_PORT || 0);
const COMMAND_MS = 120000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every driver started, so that an exit of any kind ends it and its browser (its process group).
const drivers = new Set();
process.on("exit", () => {
  for (const child of drivers) {
    try { process.kill(-child.pid, "SIGKILL"); } catch (e) { /* already gone */ }
  }
});
// A signal (a timeout's, Ctrl-C) ends the test through exit, so the drivers go too.
for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
  process.once(signal, () => process.exit(128 + { SIGHUP: 1, SIGINT: 2, SIGTERM: 15 }[signal]));
}

// The port if it is free (0: one the system picks), else 0.
const freePort = (port) => new Promise((resolve) => {
  const probe = net.createServer().once("error", () => resolve(0));
  probe.listen(port, "127.0.0.1", () => {
    const picked = probe.address().port;
    probe.close(() => resolve(picked));
  });
});

// One WebKitWebDriver with one MiniBrowser session, at a pixel ratio.
class Session {
  static async start(scale, userAgent, downloads) {
    if (!fs.existsSync(DRIVER) || !fs.existsSync(MINIBROWSER)) {
      throw new Error(DRIVER + " or " + MINIBROWSER + " is missing (tools/install-packages.sh web-test)");
    }
    let lastError;
    for (let attempt = 0; attempt < 40; attempt++) {
      const port = await freePort(FIRST_PORT ? FIRST_PORT + attempt : 0);
      if (!port) continue;
      const session = new Session(scale, port, downloads);
      session.userAgent = userAgent;
      try {
        await session.open();
        return session;
      } catch (error) {
        lastError = error;
        session.kill();
      }
    }
    throw new Error("WebKitWebDriver did not start: " + (lastError ? lastError.message : "no free port"));
  }

  constructor(scale, port, downloads) {
    this.scale = scale;
    this.base = "http://127.0.0.1:" + port;
    this.output = [];
    // Downloads go to the user's download folder, which GLib reads from user-dirs.dirs.
    const config = path.join(downloads, ".config");
    fs.mkdirSync(config, { recursive: true });
    fs.writeFileSync(path.join(config, "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="' + downloads + '"\n');
    this.child = spawn(DRIVER, ["--port=" + port], {
      detached: true, stdio: ["ignore", "pipe", "pipe"],
      env: { ...process.env, GDK_SCALE: String(scale), XDG_CONFIG_HOME: config },
    });
    drivers.add(this.child);
    for (const stream of [this.child.stdout, this.child.stderr]) {
      stream.on("data", (data) => this.output.push(String(data)));
    }
    this.exited = new Promise((resolve) => this.child.once("exit", resolve));
    this.current = null; // the window commands go to
  }

  async open() {
    const until = Date.now() + 15000;
    for (;;) {
      const ready = await fetch(this.base + "/status").then((r) => r.json()).then((s) => s.value.ready, () => false);
      // A driver that could not listen exits at once: the answer was another's.
      if (ready && this.child.exitCode === null) break;
      if (this.child.exitCode !== null || Date.now() > until) {
        throw new Error("the driver on " + this.base + " is not ready: " + this.output.join("").slice(-500));
      }
      await sleep(50);
    }
    const created = await this.send("POST", "/session", { capabilities: { alwaysMatch: {
      pageLoadStrategy: "normal",
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"].concat(
        this.userAgent ? ["--user-agent=" + this.userAgent] : []) },
    } } }, 30000);
    if (this.child.exitCode !== null) throw new Error("the driver on " + this.base + " exited: " + this.output.join(""));
    this.id = created.sessionId;
    this.version = created.capabilities.browserName + " " + created.capabilities.browserVersion + " (WebKitGTK)";
    // The first window stays open and blank: new windows are opened from it, and the session lives on it.
    this.home = this.current = await this.command("GET", "/window");
  }

  async send(method, route, body, timeoutMs = COMMAND_MS) {
    let response;
    try {
      response = await fetch(this.base + route, {
        method, headers: { "Content-Type": "application/json" }, signal: AbortSignal.timeout(timeoutMs),
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (error) {
      throw new Error("WebDriver " + method + " " + route + " (ratio " + this.scale + "): " +
                      (error.name === "TimeoutError" ? "no answer in " + timeoutMs / 1000 + " s" : error.message));
    }
    const answer = await response.json().catch(() => ({ value: { error: "not JSON", message: String(response.status) } }));
    if (answer.value && answer.value.error) {
      throw new Error("WebDriver " + method + " " + route + ": " + answer.value.error + ": " + answer.value.message);
    }
    return answer.value;
  }
  command(method, route, body, timeoutMs) {
    return this.send(method, "/session/" + this.id + route, method === "POST" ? body || {} : undefined, timeoutMs);
  }
  async to(handle) {
    if (this.current === handle) return;
    await this.command("POST", "/window", { handle });
    this.current = handle;
  }

  async close() {
    if (this.id) await this.send("DELETE", "/session/" + this.id, undefined, 10000).catch(() => {});
    this.kill();
    await Promise.race([this.exited, sleep(5000)]);
  }
  kill() {
    try { process.kill(-this.child.pid, "SIGKILL"); } catch (e) { /* already gone */ }
    drivers.delete(this.child);
  }
}

// Runs in the page after each load: console lines and uncaught errors into a list the test reads.
const HOOK = `if (!window.__driverLog) {
  const log = window.__driverLog = [];
  for (const type of ["log", "info", "warn", "error", "debug"]) {
    const original = console[type].bind(console);
    console[type] = (...args) => { log.push({ type, text: args.map(String).join(" ") }); original(...args); };
  }
  addEventListener("error", (e) => log.push({ type: "pageerror", text: String(e.error || e.message) }));
  addEventListener("unhandledrejection", (e) => log.push({ type: "pageerror", text: String(e.reason) }));
  window.__driverSeen = new Set();
}`;
const DRAIN = `const log = window.__driverLog ? window.__driverLog.splice(0) : [];
const seen = window.__driverSeen || new Set();
const urls = [];
// Entries come in order of their start, each once it has ended: a long fetch lands among older ones.
for (const entry of performance.getEntriesByType("resource")) {
  const key = entry.name + " " + entry.startTime;
  if (!seen.has(key)) {
    seen.add(key);
    urls.push(entry.name);
  }
}
return { log, urls };`;

class Mouse {
  constructor(page, pointerType) { this.page = page; this.pointerType = pointerType; }
  async click(x, y) {
    await this.page.perform([{ type: "pointer", id: this.pointerType, parameters: { pointerType: this.pointerType },
      actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y), duration: 0 },
                { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }]);
  }
  tap(x, y) { return this.click(x, y); }
}
const KEYS = { Escape: "\uE00C", Enter: "\uE007", Backspace: "\uE003" };

class Page {
  constructor(browser) {
    this.browser = browser;
    this.listeners = { console: [], pageerror: [], request: [] };
    this.mouse = new Mouse(this, "mouse");
    // WebKitGTK's driver turns touch actions into mouse events (the test's CANNOT names it).
    this.touchscreen = new Mouse(this, "touch");
    this.keyboard = { press: (key) => this.perform([{ type: "key", id: "keys", actions: [
      { type: "keyDown", value: KEYS[key] || key }, { type: "keyUp", value: KEYS[key] || key }] }]) };
    this.closed = false;
  }
  on(event, listener) {
    if (!this.listeners[event]) throw new Error("the WebKit page has no event " + event);
    this.listeners[event].push(listener);
  }
  off(event, listener) {
    const list = this.listeners[event] || [];
    if (list.includes(listener)) list.splice(list.indexOf(listener), 1);
  }

  // The page lives in the browser of the pixel ratio its first viewport (or goto) asks for, and of
  // its user agent.
  async bind(scale, userAgent = this.userAgent) {
    if (this.session) {
      if (scale !== this.session.scale) {
        throw new Error("a WebKit page cannot change its pixel ratio (" + this.session.scale + " to " + scale + ")");
      }
      return;
    }
    this.userAgent = userAgent;
    this.session = await this.browser.session(scale, userAgent);
    await this.session.to(this.session.home);
    this.handle = (await this.session.command("POST", "/window/new", { type: "window" })).handle;
  }
  async run(method, route, body, timeoutMs) {
    if (!this.session) await this.bind(1);
    await this.session.to(this.handle);
    return this.session.command(method, route, body, timeoutMs);
  }
  async perform(actions) {
    await this.run("POST", "/actions", { actions });
    await this.run("DELETE", "/actions");
    await this.drain();
  }

  async setViewport(viewport) {
    await this.bind(viewport.deviceScaleFactor || 1);
    this.asked = viewport;
    // The window's chrome (title and tool bars) is measured, not assumed.
    // A window has a least width (its tool bar's), so the viewport may come out wider than asked.
    const inner = () => this.run("POST", "/execute/sync", { script: "return [innerWidth, innerHeight]", args: [] });
    let now = await inner();
    let last = null;
    for (let attempt = 0; attempt < 3 && (now[0] !== viewport.width || now[1] !== viewport.height); attempt++) {
      const outer = await this.run("GET", "/window/rect");
      const rect = { x: 0, y: 0, width: viewport.width + outer.width - now[0], height: viewport.height + outer.height - now[1] };
      if (last && rect.width === last.width && rect.height === last.height) break; // as near as it goes
      last = rect;
      await this.run("POST", "/window/rect", rect);
      const until = Date.now() + 5000;
      const before = now;
      do {
        await sleep(20);
        now = await inner();
      } while (now[0] === before[0] && now[1] === before[1] && Date.now() < until);
    }
    const at = await this.run("GET", "/window/rect");
    this.rect = { x: at.x, y: at.y, width: at.width, height: at.height };
    this.viewport = { ...viewport, width: now[0], height: now[1] };
  }

  async waitFor(condition, timeoutMs) {
    const until = Date.now() + timeoutMs;
    while (!(await this.run("POST", "/execute/sync", { script: "return !!(" + condition + ")", args: [] }))) {
      if (Date.now() > until) throw new Error("WebKit page: timed out waiting for " + condition);
      await sleep(50);
    }
  }
  // After a navigation (the driver answers once the page has loaded): the hook in.
  async loaded(timeoutMs = COMMAND_MS) {
    await this.run("POST", "/execute/sync", { script: HOOK, args: [] }, timeoutMs);
    await this.drain();
  }
  // A user agent is a browser's launch argument: a page takes one before its first load, in a browser of its own.
  async setUserAgent(userAgent) {
    if (this.navigated) throw new Error("a WebKit page takes a user agent only before its first load");
    if (this.session && this.session.userAgent !== userAgent) {
      const scale = this.session.scale;
      await this.run("DELETE", "/window");
      this.session.current = null;
      this.session = null;
      await this.bind(scale, userAgent);
      if (this.viewport) await this.setViewport(this.asked);
    }
    this.userAgent = userAgent;
  }
  // The first script in a page just loaded in a new window has gone unanswered now and then (about
  // one run in four with three runs side by side on 2 cores each, WebKitGTK 2.50): then the page
  // gets a new window and loads again, once, with a line saying so.
  async goto(url) {
    this.navigated = true;
    await this.run("POST", "/url", { url }, 60000);
    try {
      await this.loaded(20000);
    } catch (error) {
      if (!/no answer/.test(error.message)) throw error;
      console.log("  note  [webkit] no answer from a page after its load; loading it again in a new window");
      await this.session.send("DELETE", "/session/" + this.session.id + "/window", undefined, 10000).catch(() => {});
      this.session.current = null;
      const scale = this.session.scale;
      this.session = null;
      await this.bind(scale);
      if (this.asked) await this.setViewport(this.asked);
      await this.run("POST", "/url", { url }, 60000);
      await this.loaded();
    }
  }
  async reload() {
    await this.run("POST", "/refresh", {}, 60000);
    await this.loaded();
  }

  // The page's console lines, errors and requests since the last command, to the listeners.
  async drain() {
    if (this.closed || !this.session) return;
    const { log, urls } = await this.run("POST", "/execute/sync", { script: DRAIN, args: [] });
    for (const entry of log) {
      if (entry.type === "pageerror") {
        for (const listener of this.listeners.pageerror) listener(new Error(entry.text));
      } else {
        const message = { type: () => entry.type, text: () => entry.text };
        for (const listener of this.listeners.console) listener(message);
      }
    }
    for (const url of urls) {
      for (const listener of this.listeners.request) listener({ url: () => url });
    }
  }

  // evaluate(function, arg) as puppeteer's: the function's source runs in the page, a promise is awaited.
  async evaluate(fn, ...args) {
    const script = "const done = arguments[arguments.length - 1];" +
      "Promise.resolve().then(() => (" + fn.toString() + ")(...arguments[0]))" +
      ".then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e) }));";
    const answer = await this.run("POST", "/execute/async", { script, args: [args.map((a) => a === undefined ? null : a)] });
    await this.drain();
    if (answer.error) throw new Error("in the page: " + answer.error);
    return answer.value === null ? undefined : answer.value;
  }

  async element(selector) {
    const found = await this.run("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }
  async click(selector) {
    await this.run("POST", "/element/" + (await this.element(selector)) + "/click");
    await this.drain();
  }
  async $(selector) {
    const id = await this.element(selector);
    return { screenshot: async (options = {}) => this.picture("/element/" + id + "/screenshot", options) };
  }
  screenshot(options = {}) { return this.picture("/screenshot", options); }
  async picture(route, options) {
    const png = Buffer.from(await this.run("GET", route), "base64");
    if (options.path) fs.writeFileSync(options.path, png);
    return png;
  }

  // The page's file input, once it is there; accept() gives it the files (Element Send Keys; a hidden
  // file input takes them, as the session's strictFileInteractability is off).
  async waitForFileChooser(options = {}) {
    const timeoutMs = options.timeout || 30000;
    await this.waitFor("document.querySelector('input[type=file]')", timeoutMs)
      .catch(() => { throw new Error("WebKit page: no file input in " + timeoutMs / 1000 + " s"); });
    const id = await this.element("input[type=file]");
    return { accept: async (files) => {
      await this.run("POST", "/element/" + id + "/value", { text: files.join("\n") });
      await this.drain();
    } };
  }

  async setOfflineMode(offline) { this.browser.server.offline = offline; }

  // In front: this window at its size, the other pages' windows minimised (their documents hidden).
  async bringToFront() {
    for (const other of this.browser.pages) {
      if (other !== this && other.session) await other.run("POST", "/window/minimize");
    }
    if (this.rect) await this.run("POST", "/window/rect", this.rect);
    else await this.run("POST", "/window/maximize");
    await this.drain();
  }
  async close() {
    if (this.closed) return;
    this.closed = true;
    this.browser.pages.delete(this);
    if (this.session) {
      // Away to a blank page first, so the page's pagehide (its last save) has run before its window goes.
      await this.run("POST", "/url", { url: "about:blank" }, 30000).catch(() => {});
      await this.run("DELETE", "/window");
      this.session.current = null;
    }
  }
}

class Browser {
  constructor(server) {
    this.server = server;
    // Where the pages' downloads land (the browser's download folder), emptied by the test as it likes.
    this.downloads = fs.mkdtempSync(path.join(os.tmpdir(), "coralnest-webkit-downloads-"));
    this.sessions = new Map(); // pixel ratio and user agent -> Session (a promise of one)
    this.pages = new Set();
  }
  session(scale, userAgent = "") {
    const key = scale + " " + userAgent;
    if (!this.sessions.has(key)) this.sessions.set(key, Session.start(scale, userAgent, this.downloads));
    return this.sessions.get(key);
  }
  async newPage() {
    const page = new Page(this);
    this.pages.add(page);
    return page;
  }
  async version() { return (await this.session(1)).version; }
  async close() {
    const sessions = await Promise.allSettled([...this.sessions.values()]);
    this.sessions.clear();
    await Promise.all(sessions.filter((s) => s.status === "fulfilled").map((s) => s.value.close()));
    fs.rmSync(this.downloads, { recursive: true, force: true });
  }
}

// A WebKitGTK browser on the test's server (whose `offline` it sets).
export async function launchWebKit(server) {
  if (!process.env.DISPLAY) throw new Error("WebKitGTK needs an X display (run under xvfb-run)");
  const browser = new Browser(server || {});
  await browser.session(1);
  // The browsers of ratio 2 and 3 the phone checks need start while the first checks run.
  for (const scale of [2, 3]) browser.session(scale).catch(() => {});
  return browser;
}
