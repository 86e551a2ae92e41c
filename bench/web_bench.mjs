// The web build in headless Chromium (SwiftShader): what a player downloads, compressed as the
// server sends it to a browser; the first frame after navigation, with nothing cached and again
// on a reload; and the frame rate of a flight at 844 x 390. Frames are the page's animation
// frames, which drive the game's frame function (wrapped before any of the page's scripts run).
// Prints one JSON object. Run it through bench/web_bench.sh, which pins it and runs the native
// game beside it.
//   node bench/web_bench.mjs --server BIN --web DIR --work DIR [--seconds S] [--uncapped 1]
import fs from 'node:fs';
import path from 'node:path';
import { launch, parseArgs } from '../tests/web/browser.mjs';
import { startServer } from '../tests/web/local_server.mjs';

const args = parseArgs(process.argv.slice(2), ['server', 'web', 'work']);
const seconds = Number(args.seconds || 20);
fs.rmSync(args.work, { recursive: true, force: true });
const server = await startServer({ server: args.server, web: args.web, state: path.join(args.work, 'server') });
const result = { files: {} };

const kCountFrames = () => {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    cb(t);
    window.__frames.push(performance.now());
  });
};

async function firstFrameTime(page, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const first = await page.evaluate(() => window.__frames?.[0]).catch(() => undefined);
    if (first !== undefined) return first;
    if (Date.now() > end) throw new Error(`no frame within ${ms} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// One page load in a fresh browser profile (`profile` kept for a second, warm, load): the
// bytes each file took on the wire and the time of the first frame since navigation.
async function firstFrame(page, cdp, url, ms) {
  const sizes = new Map();
  const urls = new Map();
  const onResponse = (e) => urls.set(e.requestId, new URL(e.response.url).pathname);
  const onFinished = (e) => urls.has(e.requestId) && sizes.set(urls.get(e.requestId), e.encodedDataLength);
  cdp.on('Network.responseReceived', onResponse);
  cdp.on('Network.loadingFinished', onFinished);
  await page.goto(url);
  const first = await firstFrameTime(page, ms);
  await page.waitForNetworkIdle({ idleTime: 500, timeout: 60000 }).catch(() => {});
  cdp.off('Network.responseReceived', onResponse);
  cdp.off('Network.loadingFinished', onFinished);
  return { ms: first, sizes };
}

const uncapped = args.uncapped === '1' ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : [];
try {
  {
    const { browser, page } = await launch({ home: server.home, profile: path.join(args.work, 'profile'),
      extraArgs: uncapped });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await page.evaluateOnNewDocument(kCountFrames);
    const cold = await firstFrame(page, cdp, `${server.origin}/play/`, 120000);
    result.firstFrameColdMs = Math.round(cold.ms);
    for (const [name, bytes] of cold.sizes) {
      if (!name.startsWith('/play/')) continue;
      const file = path.join(args.web, name.slice(6) || 'index.html');
      result.files[name] = { wire: bytes, file: fs.existsSync(file) ? fs.statSync(file).size : null };
    }
    // The server's own count covers the worker script too, which the page's session does not see:
    // the bytes of every file it sent (200s; the access log is written within 200 ms).
    await new Promise((r) => setTimeout(r, 500));
    result.downloadBytes = fs.readFileSync(server.accessLog, 'utf8').split('\n')
      .map((l) => / web_file 200 \S+ (\d+)B /.exec(l)).filter(Boolean).reduce((a, m) => a + Number(m[1]), 0);
    // A second load: the files revalidated (304), the compiled module from the browser's cache.
    const warm = await firstFrame(page, cdp, `${server.origin}/play/`, 30000).catch((e) => ({ error: e.message }));
    result.firstFrameWarmMs = warm.error ? `failed: ${warm.error}` : Math.round(warm.ms);
    await browser.close();
  }
  {
    // A flight with the scripted pilot, its frames counted after it settled.
    const { browser, page } = await launch({ home: server.home, profile: path.join(args.work, 'profile-flight'),
      extraArgs: uncapped });
    await page.evaluateOnNewDocument(kCountFrames);
    const flight = encodeURIComponent('--dev --scene Flight --autopilot');
    await page.goto(`${server.origin}/play/?args=${flight}`);
    await firstFrameTime(page, 120000);
    await new Promise((r) => setTimeout(r, 5000));
    const from = await page.evaluate(() => [window.__frames.length, performance.now()]);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const to = await page.evaluate(() => {
      const f = window.__frames;
      const gaps = [];
      for (let i = 1; i < f.length; ++i) gaps.push(f[i] - f[i - 1]);
      return [f.length, performance.now(), gaps];
    });
    const gaps = to[2].slice(from[0]).sort((a, b) => a - b);
    result.flightFps = Number((((to[0] - from[0]) * 1000) / (to[1] - from[1])).toFixed(1));
    result.flightFrameP50Ms = Number(gaps[Math.floor(gaps.length * 0.5)]?.toFixed(1));
    result.flightFrameP95Ms = Number(gaps[Math.floor(gaps.length * 0.95)]?.toFixed(1));
    await browser.close();
  }
} finally {
  await server.stop();
}
console.log(JSON.stringify(result, null, 1));
