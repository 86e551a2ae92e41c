// rcflight-server's web files in a real browser: a small page served with `--web` over HTTPS
// with the test CA trusted (checks on). WebAssembly's streaming compile takes the module only
// with its own content type; the script arrives gzipped and is revalidated with a 304 on a
// reload; the page reaches the game's services on its own origin; emulated touch reaches it.
//   node serving_test.mjs --server BIN --work DIR
import fs from 'node:fs';
import path from 'node:path';
import { launch, ConsoleLog, parseArgs, check } from './browser.mjs';
import { startServer } from './local_server.mjs';

const args = parseArgs(process.argv.slice(2), ['server', 'work']);
const web = path.join(args.work, 'web');
fs.rmSync(args.work, { recursive: true, force: true });
fs.mkdirSync(web, { recursive: true });

// A module exporting add(a, b) for two 32-bit integers.
const kAddWasm = Buffer.from('0061736d0100000001070160027f7f017f030201000707010361646400000a09010700200020016a0b', 'hex');
fs.writeFileSync(path.join(web, 'add.wasm'), kAddWasm);
fs.writeFileSync(path.join(web, 'index.html'),
  '<!doctype html><meta charset="utf-8"><title>serving check</title>' +
  '<canvas id="c" width="844" height="390" style="position:fixed;inset:0"></canvas><script src="page.js"></script>');
fs.writeFileSync(path.join(web, 'page.js'), `${'// Long enough to be worth compressing.\n'.repeat(40)}
(async () => {
  const { instance } = await WebAssembly.instantiateStreaming(fetch('add.wasm'));
  console.log('wasm add: ' + instance.exports.add(2, 3));
  console.log('isolated: ' + self.crossOriginIsolated);
  const form = new URLSearchParams({ playerid: '12345', newnickname: 'Web Check', gamename: 'rcflight', gamedata: '{}' });
  const reply = await fetch('/anonleader/v2.php', { method: 'POST', body: form });
  console.log('registered: ' + (await reply.text()).trim());
})().catch((e) => console.log('failed: ' + e));
document.getElementById('c').addEventListener('touchstart', (e) => {
  const t = e.changedTouches[0];
  console.log('touchstart ' + Math.round(t.clientX) + ' ' + Math.round(t.clientY));
});
`);

const server = await startServer({ server: args.server, web, state: path.join(args.work, 'server') });
const { browser, page } = await launch({ home: server.home, profile: path.join(args.work, 'profile') });
const log = new ConsoleLog(page);
const responses = new Map();
page.on('response', (r) => responses.set(new URL(r.url()).pathname, r));
try {
  const first = await page.goto(`${server.origin}/play/`);
  check(first.status() === 200, 'the page loads over HTTPS with the test CA');
  check(await log.wait(/^wasm add: 5$/, 10000) !== undefined, 'the module compiles from a streaming fetch');
  check(await log.wait(/^isolated: true$/, 1000) !== undefined, 'the page is isolated from other origins');
  check(await log.wait(/^registered: Web Check$/, 10000) !== undefined, 'the page reaches the services on its origin');
  check(responses.get('/play/page.js').headers()['content-encoding'] === 'gzip', 'the script arrives gzipped');

  await page.touchscreen.tap(200, 150);
  check(await log.wait(/^touchstart 200 150$/, 5000) !== undefined, 'an emulated touch reaches the page');
  await page.screenshot({ path: path.join(args.work, 'serving.png') });

  await page.reload({ waitUntil: 'load' });
  await log.wait(/^wasm add: 5$/, 10000);
} finally {
  await browser.close();
  await server.stop();
}
// The access log's lines: "TIME KIND STATUS …"; the reload revalidated the page and its files.
const revalidated = fs.readFileSync(server.accessLog, 'utf8').split('\n').filter((l) => / web_file 304 /.test(l));
check(revalidated.length >= 2, `the reload got 304s (${revalidated.length})`);
