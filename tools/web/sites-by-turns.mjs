// First visits of built sites by turns (A B C A B C ...), each on a fresh profile (Chromium, or Firefox ESR with CORALNEST_BROWSER=firefox): the
// first frame after navigation, the pictures the game decoded or took from the browser before it,
// and home to play (the click on PLAY to the first play frame). Prints every visit and the medians.
//
//   CORALNEST_NODE_MODULES=$(tools/web/puppeteer.sh) node tools/web/sites-by-turns.mjs ROUNDS RATIO SITE[?QUERY] ...
//   e.g. ... 7 3 old/site?scale=2 build-web/site?scale=2 "build-web/site?scale=2&decoder=wasm"
import fs from "node:fs";
import path from "node:path";
import { startServer, newProfile, launch, openPage, firstFrame, menuIn, pagePoint, PLAY_BUTTON, sleep } from
  "../../tests/web/harness.mjs";

const [rounds, ratio, ...entries] = process.argv.slice(2);
const engine = process.env.CORALNEST_BROWSER || "chromium"; // firefox: under xvfb-run
if (!entries.length) {
  console.error("usage: node tools/web/sites-by-turns.mjs ROUNDS RATIO SITE[?QUERY] ...");
  process.exit(2);
}
const sites = entries.map((entry) => {
  const [folder, query] = entry.split("?");
  return { entry, folder: path.resolve(folder), query: query ? "&" + query : "", visits: [] };
});
for (const site of sites) site.server = await startServer(site.folder);
const median = (values) => {
  const sorted = values.filter((v) => typeof v === "number").sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};
try {
  for (let round = 0; round < Number(rounds); round++) {
    for (const site of sites) {
      const profile = newProfile();
      const browser = await launch(profile, engine);
      try {
        const page = await openPage(browser, { width: 800, height: 480, deviceScaleFactor: Number(ratio), hasTouch: true });
        await page.goto(site.server.origin + "/index.html?seed=7&date=1/5/2026" + site.query);
        await firstFrame(page);
        const visit = await page.evaluate(() => ({ firstFrameMs: window.coralnest.firstFrameMs,
                                                   pictures: window.coralnest.timings.beforeFirstFrame }));
        await menuIn(page);
        const play = await pagePoint(page, PLAY_BUTTON);
        await page.mouse.click(play.x, play.y);
        // A site from before home to play was measured has no figure: it stays null.
        await sleep(1500);
        visit.homeToPlayMs = await page.evaluate(() => window.coralnest.homeToPlayMs || null);
        site.visits.push(visit);
        console.log(site.entry + ": " + JSON.stringify(visit));
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  }
} finally {
  for (const site of sites) site.server.close();
}
for (const site of sites) {
  const first = site.visits.map((v) => v.firstFrameMs);
  console.log(site.entry + ": first frame median " + median(first).toFixed(0) + " ms (" +
              first.map((v) => v.toFixed(0)).join(" ") + "); home to play median " +
              (median(site.visits.map((v) => v.homeToPlayMs)) ?? NaN).toFixed(0) + " ms");
}
