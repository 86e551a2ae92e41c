// The web build in Debian's Chromium, headless, on a phone-sized touch screen (844 x 390), served
// by a fresh rcflight-server with its services on the page's origin: the page reaches the menu;
// a rewarded ad's coins survive a reload (the save lives in the browser's storage); a nickname
// is registered and the own row shown highlighted; emulated touch taps Free Flight and an
// airplane, pushes the throttle, and the airplane takes off (off the runway, above 3 m). Screenshots at 844 x 390 and
// 1280 x 720 go to --work.
//   node game_test.mjs --server BIN --web DIR --work DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, ConsoleLog, parseArgs, check } from './browser.mjs';
import { startServer } from './local_server.mjs';
import { WebGame } from './game.mjs';

const args = parseArgs(process.argv.slice(2), ['server', 'web', 'work']);
const here = path.dirname(fileURLToPath(import.meta.url));
fs.rmSync(args.work, { recursive: true, force: true });
fs.mkdirSync(args.work, { recursive: true });
const shot = (name) => path.join(args.work, `${name}.png`);
// SwiftShader draws on the CPU: the first load compiles the module and the shaders.
const kStartMs = 120000;

const server = await startServer({ server: args.server, web: args.web, state: path.join(args.work, 'server') });
const { browser, page } = await launch({ home: server.home, profile: path.join(args.work, 'profile') });
const log = new ConsoleLog(page);
const game = new WebGame(page, log);
// The rewarded test ad counts down 1 s instead of 5.
const url = `${server.origin}/play/?args=${encodeURIComponent('--set ads.primary.seconds=1')}`;
let failed = true;
try {
  await page.goto(url);
  await log.wait(/Current language: en/, kStartMs, '"Current language: en"');
  check(true, 'the page reaches the game ("Current language: en")');
  await game.until('the menu', (r) => r.scene === 'Menu', kStartMs);
  await page.screenshot({ path: shot('menu-844x390') });

  // Coins: a rewarded ad watched to its end pays; the balance is stored and read back after a reload.
  const before = (await game.until('the wallet', (r) => r.wallet?.loaded, 20000)).wallet.currentcoin;
  await game.tap('CoinShopButton');
  await game.tap('WatchAdButton', 20000);
  await new Promise((r) => setTimeout(r, 2500));
  await game.tap('AdCloseButton');
  const paid = (await game.until('the reward', (r) => r.wallet.currentcoin > before, 20000)).wallet.currentcoin;
  check(paid > before, `the rewarded ad paid (${before} -> ${paid} coins)`);
  await game.tap('CloseCoinshopButton');
  log.clear();
  await page.reload();
  await log.wait(/Current language: en/, kStartMs, '"Current language: en" after the reload');
  const kept = (await game.until('the wallet after the reload', (r) => r.wallet?.loaded, 30000)).wallet.currentcoin;
  check(kept === paid, `the coin balance survives a reload (${kept})`);

  // The leaderboard: a nickname registered, the list shown with the own row highlighted.
  await game.until('the menu after the reload', (r) => r.scene === 'Menu', kStartMs);
  await game.tap('LeaderboardButton');
  await game.tap('NicknameField');
  await page.keyboard.type('Web Pilot', { delay: 30 });
  await game.tap('SetNicknameButton');
  await log.wait(/^SubmitInitialData Result : Web Pilot$/, 20000);
  check(true, 'the nickname is registered');
  await log.wait(/^FetchLeaderboard Result : .*,Web Pilot,\d+,\d+@/, 20000);
  await new Promise((r) => setTimeout(r, 1000));
  await page.screenshot({ path: shot('leaderboard-844x390') });
  execFileSync('python3', [path.join(here, '../scripts/own_row_highlight.py'), shot('leaderboard-844x390'), '300'],
    { stdio: 'inherit' });
  check(true, 'the own row is shown highlighted');
  const stored = execFileSync('sqlite3', [server.db, 'SELECT nickname FROM players'], { encoding: 'utf8' }).trim();
  check(stored === 'Web Pilot', 'the server holds the nickname');

  // Free flight: the airplane chosen, the throttle pushed to the top, the airplane leaves the runway.
  log.clear();
  await page.reload();
  await game.until('the menu for the flight', (r) => r.scene === 'Menu', kStartMs);
  await game.tap('FreeFlightButton');
  await game.until('the chooser', (r) => r.scene === 'Chooser', 20000);
  await game.tap('Trainer');
  await game.until('the flight', (r) => r.scene === 'Flight' && r.airplane, 60000);
  await game.press('ThrottleControl', 0.5, 1, 500);
  const up = await game.until('the take-off', (r) => r.airplane.onRunway === false && r.airplane.position[1] > 3,
    180000);
  check(true, `the airplane takes off (height ${up.airplane.position[1].toFixed(1)} m, game time ${up.gameTime.toFixed(1)} s)`);
  await page.screenshot({ path: shot('flight-844x390') });
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await new Promise((r) => setTimeout(r, 3000));
  await page.screenshot({ path: shot('flight-1280x720') });
  log.clear();
  await page.reload();
  await game.until('the menu at 1280 x 720', (r) => r.scene === 'Menu', kStartMs);
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: shot('menu-1280x720') });
  check(log.errors.length === 0, `no script errors on the page (${log.errors.join('; ')})`);
  failed = false;
} finally {
  if (failed) {
    await page.screenshot({ path: shot('failure') }).catch(() => {});
    fs.writeFileSync(path.join(args.work, 'console.log'), log.lines.join('\n'));
    console.log(`console and a screenshot of the failure are in ${args.work}; the server's log:\n${server.stderr()}`);
  }
  await browser.close();
  await server.stop();
}
