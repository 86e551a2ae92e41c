// The web build's page as a test drives it: the game's report and where its UI objects are,
// through the two functions the web build exports for this (rcflight_report, rcflight_ui_point),
// and taps on them with emulated touch.

export class WebGame {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  // The game's report (what native `--report` writes), or null before the game runs.
  report() {
    return this.page.evaluate(() => {
      if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) return null;
      return JSON.parse(Module.ccall('rcflight_report', 'string', [], []));
    });
  }

  // The CSS-pixel point of a UI object's normalised point (u, v: 0 0 lower-left), or null when no
  // active object has that name. The game answers in its drawable pixels, origin bottom-left.
  point(name, u = 0.5, v = 0.5) {
    return this.page.evaluate((n, uu, vv) => {
      if (typeof Module === 'undefined' || !Module.calledRun) return null;
      const at = Module.ccall('rcflight_ui_point', 'string', ['string', 'number', 'number'], [n, uu, vv]);
      if (!at) return null;
      const [x, y] = at.split(' ').map(Number);
      const c = Module.canvas;
      const box = c.getBoundingClientRect();
      return { x: box.left + (x * box.width) / c.width, y: box.top + ((c.height - y) * box.height) / c.height };
    }, name, u, v);
  }

  // Polls `test(report)` until it holds; the last report, or a rejection naming `what`.
  async until(what, test, ms) {
    const end = Date.now() + ms;
    let last = null;
    for (;;) {
      last = await this.report().catch(() => null);
      if (last && test(last)) return last;
      if (Date.now() > end) throw new Error(`${what}: not within ${ms} ms; last report ${JSON.stringify(last)?.slice(0, 600)}`);
      await new Promise((r) => setTimeout(r, 250));
    }
  }

  async pointWhenShown(name, u, v, ms) {
    const end = Date.now() + ms;
    for (;;) {
      const at = await this.point(name, u, v).catch(() => null);
      if (at) return at;
      if (Date.now() > end) throw new Error(`${name} not shown within ${ms} ms`);
      await new Promise((r) => setTimeout(r, 250));
    }
  }

  // A finger's tap on the object's centre, once it is shown.
  async tap(name, ms = 15000) {
    const at = await this.pointWhenShown(name, 0.5, 0.5, ms);
    await this.page.touchscreen.tap(at.x, at.y);
    console.log(`tapped ${name} at ${Math.round(at.x)},${Math.round(at.y)}`);
  }

  // A finger put on the object's point (u, v), held for `holdMs` and lifted.
  async press(name, u, v, holdMs, ms = 15000) {
    const at = await this.pointWhenShown(name, u, v, ms);
    await this.page.touchscreen.touchStart(at.x, at.y);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.page.touchscreen.touchEnd();
    console.log(`pressed ${name} at ${Math.round(at.x)},${Math.round(at.y)} for ${holdMs} ms`);
  }
}
