// Offline play: the site's files come from a cache named for the build. The
// versioned files (?v=BUILD) never change, so the cache answers first; the
// page itself is asked of the network first (a new build shows at once) and
// comes from the cache when there is none. The manifest and the icons are the
// browser's own loads (the tab, installing) and are left to it: the page links
// them only once its first frame is drawn, and Firefox logged such a load, cut
// short by its page going, as the page's error when it went through here.
"use strict";
const BUILD = "@BUILD_ID@";
const CACHE = "coralnest-" + BUILD;
const NETWORK_WAIT_MS = 3000;
const BROWSER_FILES = new Set(["manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-192.png",
                               "icon-maskable-512.png", "apple-touch-icon.png"]);
const SITE = new URL("./", self.location).pathname; // the folder the site (and this file) is in
const PAGE_FILES = ["./", "index.html", "page.js?v=" + BUILD, "decode-worker.js?v=" + BUILD, "page.css?v=" + BUILD, "coralnest.js?v=" + BUILD];
// The page puts coralnest.wasm, coralnest.data and the art pack it fetched
// (art-1x.pack or art-2x.pack, the one the screen asks for) into the cache
// itself after downloading them, so a first visit does not fetch them twice;
// the other pack is fetched and kept only when the screen changes to it.

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("coralnest-") && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// A body is kept only whole: a download cut off (its tab closed) must not become the offline copy.
function keepWhole(event, cache, request, response) {
  const expected = Number(response.headers.get("Content-Length"));
  event.waitUntil(response.arrayBuffer().then((body) => {
    if (expected && body.byteLength !== expected) return undefined;
    return cache.put(request, new Response(body, { status: response.status, headers: response.headers }));
  }).catch(() => {}));
}

function fromNetwork(event, cache) {
  const request = event.request;
  const answer = fetch(request).then((response) => {
    if (response.ok) keepWhole(event, cache, request, response.clone());
    return response;
  });
  const late = new Promise((_, reject) => setTimeout(() => reject(new Error("slow network")), NETWORK_WAIT_MS));
  return Promise.race([answer, late]);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  if (url.pathname.startsWith(SITE) && BROWSER_FILES.has(url.pathname.slice(SITE.length))) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    if (url.searchParams.get("v") === BUILD) {
      const hit = await cache.match(request);
      if (hit) return hit;
      const response = await fetch(request);
      if (response.ok) keepWhole(event, cache, request, response.clone());
      return response;
    }
    try {
      return await fromNetwork(event, cache);
    } catch (error) {
      // The page's own URL options (?seed=...) do not matter for its file.
      const hit = await cache.match(request, { ignoreSearch: true }) ||
                  (request.mode === "navigate" ? await cache.match("index.html") : undefined);
      if (hit) return hit;
      if (request.mode === "navigate") throw error;
      // A file asked for with neither a network nor a copy (or a request its page gave up): an
      // answer, not a failed interception, which the browser would log as the page's error.
      return new Response("", { status: 504, statusText: "Not here offline" });
    }
  }));
});
