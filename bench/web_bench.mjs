// The browser benchmark: the built site (tools/build-web.sh --bench) on loopback in
// headless Chromium (SwiftShader WebGL) at 800 x 480. Prints the first frame
// after navigation (first and repeat visits), the frame rates of the home
// menu, normal play and the benchmarks' crowded sea (?bench=crowded-sea), the
// delay from a save's commit to IndexedDB, and the site's sizes (with the two art packs).
//
//   tools/web/browser-bench.sh SITE
import fs from "node:fs";
import path from "node:path";
import { PLAY_BUTTON, sleep, siteArgument, startServer, newProfile, launch, openPage, firstFrame, menuIn,
         pagePoint, framesPerSecond } from "../tests/web/harness.mjs";

const site = siteArgument("bench/web_bench.mjs");
const server = await startServer(site);
const profile = newProfile();
const viewport = { width: 800, height: 480, deviceScaleFactor: 1 };
const query = "/index.html?seed=7&date=1/5/2026";
const MEASURE_MS = 5000;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// WebGL draw calls per frame drawn, over `ms` of wall time.
async function drawCallsPerFrame(page, ms) {
  const count = () => page.evaluate(() => [window.__drawCalls, window.coralnest.frames]);
  const [calls0, frames0] = await count();
  await sleep(ms);
  const [calls1, frames1] = await count();
  return frames1 > frames0 ? (calls1 - calls0) / (frames1 - frames0) : NaN;
}

const browser = await launch(profile);
const results = {};
try {
  const page = await openPage(browser, viewport);
  // Count the page's WebGL draw calls, to read them per frame of the game.
  await page.evaluateOnNewDocument(() => {
    window.__drawCalls = 0;
    for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!gl) continue;
      for (const name of ["drawElements", "drawArrays"]) {
        const original = gl.prototype[name];
        gl.prototype[name] = function (...args) {
          window.__drawCalls++;
          return original.apply(this, args);
        };
      }
    }
  });
  const firstFrames = [];
  for (let visit = 0; visit < 5; visit++) {
    if (visit === 0) await page.goto(server.origin + query);
    else await page.reload();
    await firstFrame(page);
    firstFrames.push(await page.evaluate(() => window.coralnest.firstFrameMs));
  }
  results.firstFrameFirstVisitMs = firstFrames[0];
  results.firstFrameRepeatVisitMs = median(firstFrames.slice(1));
  results.startMilestonesMs = await page.evaluate(() => window.coralnest.timings);

  await menuIn(page);
  results.homeFps = await framesPerSecond(page, MEASURE_MS);

  // The first play shows the guide; the second is ordinary play.
  const play = await pagePoint(page, PLAY_BUTTON);
  await page.mouse.click(play.x, play.y);
  await sleep(3000);
  await page.reload();
  await menuIn(page);
  await page.mouse.click(play.x, play.y);
  await sleep(3000);
  results.playFps = await framesPerSecond(page, MEASURE_MS);
  results.playDrawCallsPerFrame = await drawCallsPerFrame(page, 2000);
  await sleep(6000); // at least one more periodic save
  const latencies = await page.evaluate(() => window.coralnest.saves.latenciesMs);
  results.saveToIndexedDbMs = { median: median(latencies), max: Math.max(...latencies), saves: latencies.length };

  let noBench = false;
  page.on("console", (message) => { if (message.text().includes("no benchmark 'crowded-sea'")) noBench = true; });
  await page.goto(server.origin + query + "&bench=crowded-sea");
  await menuIn(page);
  if (noBench) throw new Error(site + " has no benchmarks: build it with tools/build-web.sh --bench");
  await page.mouse.click(play.x, play.y);
  await sleep(3000);
  results.crowdedSeaFps = await framesPerSecond(page, MEASURE_MS);
  results.crowdedSeaDrawCallsPerFrame = await drawCallsPerFrame(page, 2000);
  await page.close();
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const size = (name) => fs.statSync(path.join(site, name)).size;
results.wasmBytes = size("coralnest.wasm");
results.dataBytes = size("coralnest.data");
results.art1xBytes = size("art-1x.pack");
results.art2xBytes = size("art-2x.pack");
// What a first visit fetches at a pixel ratio of 1 and on a phone at 2 or 3 (one art pack each).
results.firstVisitRatio1Bytes = results.wasmBytes + results.dataBytes + results.art1xBytes;
results.firstVisitRatio3Bytes = results.wasmBytes + results.dataBytes + results.art2xBytes;
results.siteBytes = fs.readdirSync(site).reduce((sum, name) => sum + size(name), 0);
for (const [name, value] of Object.entries(results)) {
  console.log(name.padEnd(26) + (typeof value === "number" ? value.toFixed(1) : JSON.stringify(value)));
}
