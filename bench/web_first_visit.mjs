// A first visit against its floor: the game's site and the bare page
// (bench/web/bare_page.c, the same emcc and SDL2, the game's window and GL ES 2
// context, one clear) visited by turns, each visit in a browser on a fresh
// profile (Debian's Chromium, headless, WebGL through SwiftShader). Prints the
// first frame of each (window.coralnest.firstFrameMs: ms after navigation start),
// the medians, ranges and their ratio, and the median milestones of the start, for
// the 1x art (800 x 480 at a pixel ratio of 1) and the 2x art (800 x 480 at 3).
//
//   tools/web/first-visit-bench.sh SITE [--rounds N] [--only 1x|2x] [--json FILE]
//   node bench/web_first_visit.mjs SITE BARE [--rounds N] [--only 1x|2x] [--json FILE] [--before SITE2]
// --before adds a second site (another build of the game) to the turns, e.g. main's.
// --warm 1 visits in one running browser instead (a fresh incognito context, so
// fresh storage and cache, for each visit): its GPU process is up already, as in
// a browser the player has open, and the first getContext does not wait for it.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startServer, newProfile, launch, openPage, firstFrame } from "../tests/web/harness.mjs";

const usage = "usage: node bench/web_first_visit.mjs SITE BARE [--rounds N] [--only 1x|2x] [--json FILE] [--before SITE2] [--warm 1]";
const [siteArg, bareArg, ...rest] = process.argv.slice(2);
const options = { rounds: 5, only: "", json: "", before: "", warm: "" };
for (let i = 0; i < rest.length; i += 2) {
  const name = rest[i].replace(/^--/, "");
  if (!(name in options) || rest[i + 1] === undefined) {
    console.error(usage);
    process.exit(2);
  }
  options[name] = name === "rounds" ? Number(rest[i + 1]) : rest[i + 1];
}
for (const folder of [siteArg, bareArg, ...(options.before ? [options.before] : [])]) {
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error(usage + "  (SITE from tools/build-web.sh, BARE from tools/web/build-bare-page.sh)");
    process.exit(2);
  }
}
if (!(options.rounds >= 1)) {
  console.error(usage);
  process.exit(2);
}

const CASES = [
  { name: "1x", art: 1, viewport: { width: 800, height: 480, deviceScaleFactor: 1 } },
  { name: "2x", art: 2, viewport: { width: 800, height: 480, deviceScaleFactor: 3 } },
].filter((c) => !options.only || c.name === options.only);
const PAGES = [
  { name: "bare", folder: path.resolve(bareArg), query: "/index.html" },
  { name: "game", folder: path.resolve(siteArg), query: "/index.html?seed=7&date=1/5/2026" },
];
if (options.before) PAGES.splice(1, 0, { name: "before", folder: path.resolve(options.before), query: PAGES[1].query });
const isGame = (page) => page.name !== "bare";

// Before the page's own script: every getContext call timed, and the contexts counted.
function watchContexts() {
  const original = HTMLCanvasElement.prototype.getContext;
  const contexts = new Set();
  window.__contexts = { calls: [], made: 0 };
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const start = performance.now();
    const context = original.call(this, type, attributes);
    const end = performance.now();
    if (context && !contexts.has(context)) {
      contexts.add(context);
      window.__contexts.made = contexts.size;
    }
    window.__contexts.calls.push({ type, start, end, attributes: JSON.stringify(attributes) });
    if (context) window.__contexts.context = context;
    return context;
  };
  // When the first frame is reported, the GPU's side of it is waited for (finish() returns once the
  // GPU process has carried out every command so far): the frame is on its way to the screen then.
  // Pages that leave work to the GPU report their frame earlier than it can show; this does not.
  let api;
  Object.defineProperty(window, "coralnest", {
    configurable: true,
    get: () => api,
    set(value) {
      api = value;
      let first = value.firstFrameMs;
      Object.defineProperty(value, "firstFrameMs", {
        configurable: true, enumerable: true,
        get: () => first,
        set(ms) {
          first = ms;
          if (ms == null || window.__contexts.gpuDoneMs !== undefined) return;
          window.__contexts.gpuDoneMs = null;
          queueMicrotask(() => {
            const context = window.__contexts.context;
            if (context && context.finish) context.finish();
            window.__contexts.gpuDoneMs = performance.now();
          });
        },
      });
    },
  });
}

let warmBrowser = null;
const warmProfile = options.warm ? newProfile() : "";
async function visit(server, page, viewport) {
  const profile = options.warm ? "" : newProfile();
  if (options.warm && !warmBrowser) warmBrowser = await launch(warmProfile);
  const browser = options.warm ? await warmBrowser.createBrowserContext() : await launch(profile);
  try {
    const errors = [];
    const tab = await openPage(browser, viewport, errors);
    await tab.evaluateOnNewDocument(watchContexts);
    await tab.goto(server.origin + page.query);
    await firstFrame(tab);
    const seen = await tab.evaluate(() => {
      const api = window.coralnest;
      const calls = window.__contexts.calls;
      // The call that made the context is the slow one; later ones hand it back.
      const made = calls.length ? calls.reduce((a, b) => (b.end - b.start > a.end - a.start ? b : a)) : null;
      const files = performance.getEntriesByType("resource").map((e) => ({
        name: new URL(e.name).pathname.split("/").pop(), start: e.startTime, end: e.responseEnd,
        bytes: e.encodedBodySize,
      }));
      return { firstFrameMs: api.firstFrameMs, gpuDoneMs: window.__contexts.gpuDoneMs, timings: api.timings, artSets: api.artSets,
               contextCalls: calls.length, contextsMade: window.__contexts.made,
               getContextStart: made && made.start, getContextEnd: made && made.end,
               contextAttributes: made && made.attributes, files,
               canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height] };
    });
    if (errors.length) seen.errors = errors;
    return seen;
  } finally {
    await browser.close().catch(() => {});
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => {
  const s = xs.filter((x) => typeof x === "number").sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => (Number.isFinite(x) ? x.toFixed(0).padStart(5) : "    -");

// The milestones of one visit, in ms after navigation start, in the order of the start.
function milestones(v) {
  const out = { ...v.timings };
  const fileEnd = (pattern) => {
    const ends = v.files.filter((f) => pattern.test(f.name)).map((f) => f.end);
    return ends.length ? Math.max(...ends) : undefined;
  };
  out["js fetched"] = fileEnd(/\.js$/);
  out["wasm fetched"] = fileEnd(/\.wasm$/);
  out["data fetched"] = fileEnd(/\.data$/);
  out["art fetched"] = fileEnd(/\.pack$/);
  out.getContext = v.getContextStart;
  out["getContext done"] = v.getContextEnd;
  out.firstFrame = v.firstFrameMs;
  out["first frame's GPU work done"] = v.gpuDoneMs;
  // Durations (…Ms) and figures that are not numbers are not milestones.
  for (const key of Object.keys(out)) if (typeof out[key] !== "number" || key.endsWith("Ms")) delete out[key];
  return out;
}

const servers = {};
for (const page of PAGES) servers[page.name] = await startServer(page.folder);
const report = { rounds: options.rounds, loadBefore: os.loadavg(), cpus: os.cpus().length, cases: {} };
console.log(`first visits by turns, ${options.rounds} rounds, ` +
            (options.warm ? "in one running browser, a fresh incognito context each" : "a browser on a fresh profile each") +
            "; load average " +
            report.loadBefore.map((x) => x.toFixed(2)).join(" ") + ` on ${report.cpus} cores`);
try {
  for (const c of CASES) {
    const visits = Object.fromEntries(PAGES.map((page) => [page.name, []]));
    for (let round = 0; round < options.rounds; round++) {
      for (const page of PAGES) {
        const v = await visit(servers[page.name], page, c.viewport);
        if (isGame(page) && !(v.artSets || []).includes(c.art))
          throw new Error(`the game started with the ${v.artSets} art, not the ${c.art}x, at ${JSON.stringify(c.viewport)}`);
        visits[page.name].push(v);
        console.log(`  ${c.name} round ${round + 1} ${page.name.padEnd(6)} first frame ${ms(v.firstFrameMs)} ms` +
                    (v.errors ? "  page errors: " + v.errors.join("; ") : ""));
      }
    }
    const summary = {};
    for (const page of PAGES) {
      const frames = visits[page.name].map((v) => v.firstFrameMs);
      const phases = {};
      for (const v of visits[page.name]) {
        for (const [key, value] of Object.entries(milestones(v))) (phases[key] ||= []).push(value);
      }
      const v0 = visits[page.name][0];
      summary[page.name] = {
        medianMs: median(frames), minMs: Math.min(...frames), maxMs: Math.max(...frames), firstFramesMs: frames,
        milestonesMs: Object.fromEntries(Object.entries(phases).map(([k, xs]) => [k, median(xs)])
          .sort((a, b) => a[1] - b[1])),
        canvas: v0.canvas, contextAttributes: v0.contextAttributes, contextsMade: v0.contextsMade,
        contextCalls: v0.contextCalls,
      };
    }
    summary.ratio = summary.game.medianMs / summary.bare.medianMs;
    if (options.before) summary.ratioBefore = summary.before.medianMs / summary.bare.medianMs;
    report.cases[c.name] = summary;
    console.log(`${c.name} art, ${c.viewport.width} x ${c.viewport.height} at a pixel ratio of ` +
                `${c.viewport.deviceScaleFactor} (canvas ${summary.game.canvas.join(" x ")}):`);
    for (const page of PAGES) {
      const s = summary[page.name];
      console.log(`  ${page.name.padEnd(6)} first frame median ${ms(s.medianMs)} ms (${s.minMs.toFixed(0)}–` +
                  `${s.maxMs.toFixed(0)}); contexts made ${s.contextsMade}, getContext calls ${s.contextCalls}`);
      console.log("       milestones (median ms): " +
                  Object.entries(s.milestonesMs).map(([k, x]) => `${k} ${x.toFixed(0)}`).join(", "));
    }
    console.log(`  ratio game / bare ${summary.ratio.toFixed(2)}` +
                (options.before ? `; before / bare ${summary.ratioBefore.toFixed(2)}` : ""));
  }
} finally {
  for (const server of Object.values(servers)) server.close();
  if (warmBrowser) await warmBrowser.close().catch(() => {});
  if (warmProfile) fs.rmSync(warmProfile, { recursive: true, force: true });
}
report.loadAfter = os.loadavg();
console.log("load average after " + report.loadAfter.map((x) => x.toFixed(2)).join(" "));
if (options.json) fs.writeFileSync(options.json, JSON.stringify(report, null, 2) + "\n");
