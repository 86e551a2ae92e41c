// Debian's Chromium, headless, drawing WebGL 2 with SwiftShader, for the web tests and the web
// bench. The caller's HOME holds an NSS database that trusts the test CA, so the page is fetched
// over HTTPS with the certificate checked, as a phone would.
const puppeteer = await import('puppeteer-core').then((m) => m.default, () => {
  throw new Error('puppeteer-core is missing: run `npm ci` in tests/web (scripts/setup.sh does)');
});

export const kChromium = process.env.RCFLIGHT_CHROMIUM || '/usr/bin/chromium';

// Options given as --name value pairs.
export function parseArgs(argv, required) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of required) if (!(name in args)) throw new Error(`--${name} is required`);
  return args;
}

// A phone-sized touch screen (844 x 390, landscape) unless told otherwise.
// `extraArgs` go to Chromium (the bench lifts the frame-rate cap with them).
export async function launch({ home, profile, width = 844, height = 390, touch = true, extraArgs = [] }) {
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    dumpio: !!process.env.RCFLIGHT_BROWSER_OUTPUT,
    userDataDir: profile,
    env: { ...process.env, HOME: home },
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required', ...extraArgs],
  });
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
  return { browser, page };
}

// Keeps the page's console lines, and resolves waits for a line matching a pattern.
export class ConsoleLog {
  constructor(page) {
    this.lines = [];
    this.errors = [];  // the page's uncaught errors, kept across clear()
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => {
      this.errors.push(e.message);
      this.add(`pageerror: ${e.message}`);
    });
  }

  add(text) {
    this.lines.push(text);
    this.waiters = this.waiters.filter((w) => !(w.pattern.test(text) && (w.resolve(text), true)));
  }

  // The first line (seen already or to come) matching `pattern`, or a rejection after `ms`.
  wait(pattern, ms, what = String(pattern)) {
    const seen = this.lines.find((l) => pattern.test(l));
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no console line ${what} within ${ms} ms`)), ms);
      this.waiters.push({ pattern, resolve: (t) => { clearTimeout(timer); resolve(t); } });
    });
  }

  // Drops what was seen, e.g. before a reload.
  clear() { this.lines = []; }
}

export function check(ok, message) {
  if (!ok) throw new Error(message);
  console.log(`ok: ${message}`);
}
