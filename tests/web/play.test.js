// The web build played in a real browser: Debian's Chromium, headless, as a
// phone held sideways (844x390 CSS pixels, touch), driven by puppeteer-core with
// the system's browser (puppeteer never downloads one here).
//
//   node tests/web/play.test.js [BUILD_DIR]     (default: build/web)
//
// It serves BUILD_DIR on 127.0.0.1, loads the page on a fresh browser profile
// and plays as a player would, by touch: the menu to a battle by taps (PLAY,
// day 1, START), a drag that draws the bow, a release that fires (the HUD's arrow count
// changes), a tap on pause (which saves the profile), then a reload of the page
// that finds the saved profile (the battle opens with the spent arrow gone),
// a turn to another screen size, and a trip to the background (sound paused,
// profile written out).
// Each step's screenshot is kept in $BOWHOLD_WEB_ARTEFACTS (default
// build/web-test/) with the page's console, and the pixels are checked. It prints one line of figures:
// page load to first frame, frames per second in a battle, the flush delay.
// Chromium is found as $BOWHOLD_CHROMIUM, else chromium on PATH.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');
const png = require('./png');

const repo = path.resolve(__dirname, '..', '..');
const buildDir = path.resolve(process.argv[2] || path.join(repo, 'build', 'web'));
const artefacts = path.resolve(process.env.BOWHOLD_WEB_ARTEFACTS || path.join(repo, 'build', 'web-test'));
const phone = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36';

// Where a player taps, in CSS pixels of the phone's screen. The game's UI is laid
// out on a 1920x1080 reference canvas scaled to the screen's height (390 / 1080).
const scale = phone.height / 1080;
const ui = (x, y) => ({ x: Math.round(x * scale), y: Math.round(y * scale) });
const at = {
  field: { x: 422, y: 170 },  // open ground above the tower: the drag that draws the bow
  pause: ui(80, 80),          // the pause button, top left
  play: { x: Math.round(phone.width - 300 * scale), y: Math.round(phone.height / 2 + 60 * scale) },  // the menu's PLAY
  // The weapons screen's START, after the day: 709 units right of the centre and 191 up.
  start: { x: Math.round(phone.width / 2 + 709 * scale), y: Math.round(phone.height / 2 - 191 * scale) },
  // Day 1: the first cell of the days' grid, 626 units left of the centre and 130 up.
  firstDay: { x: Math.round(phone.width / 2 - 626 * scale), y: Math.round(phone.height / 2 - 130 * scale) },
};
// Where the prediction line shows over the field while the bow is drawn.
const predictionArea = { x: 150, y: 100, w: 400, h: 180 };
// The count under the normal arrows' icon: the slot's centre is 100 units in from
// the bottom right corner, its label 42 units below that, 110x36 units.
const arrowCount = {
  x: Math.round(phone.width - (100 + 55) * scale), y: Math.round(phone.height - (100 - 42 + 18) * scale),
  w: Math.round(110 * scale), h: Math.round(36 * scale),
};

function findChromium() {
  if (process.env.BOWHOLD_CHROMIUM) return process.env.BOWHOLD_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set BOWHOLD_CHROMIUM)');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  assert.ok(fs.existsSync(path.join(buildDir, 'bowhold.wasm')), `no web build in ${buildDir}: run scripts/web`);
  fs.mkdirSync(artefacts, { recursive: true });
  for (const f of fs.readdirSync(artefacts)) if (f.endsWith('.png')) fs.rmSync(path.join(artefacts, f));

  const server = await serve(buildDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/?log=debug`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bowhold-web-test-'));
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on; nobody else gets it turned off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: profile, args });
  const log = [];
  const figures = {};
  try {
    const page = await browser.newPage();
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
    await page.emulate({ viewport: phone, userAgent });

    const shots = {};
    const shot = async (name) => {
      const file = path.join(artefacts, `${name}.png`);
      await page.screenshot({ path: file });
      shots[name] = png.decode(fs.readFileSync(file));
      return shots[name];
    };
    // Waits for the game to log a line matching `pattern` from the `since`th line on.
    const logged = async (pattern, since = 0, ms = 30000) => {
      for (const end = Date.now() + ms; Date.now() < end; await sleep(50))
        if (log.slice(since).some((l) => pattern.test(l))) return;
      throw new Error(`the game never logged ${pattern}; its log:\n${log.join('\n')}`);
    };
    const tap = async (p) => {
      await page.touchscreen.tap(p.x, p.y);
      await sleep(150);
    };
    const load = async () => {
      const since = log.length;
      await page.goto(url);
      await page.waitForFunction('timing.firstFrame !== null', { timeout: 60000 });
      await logged(/loading scene 'Menu'/, since);
      await sleep(500);
      return { since, firstFrameMs: await page.evaluate('timing.firstFrame') };
    };
    // The menu's PLAY opens the list of days, a day the weapons screen, whose START starts the battle.
    const toBattle = async () => {
      const since = log.length;
      await tap(at.play);
      await sleep(1200);
      await shot('1-days');
      await tap(at.firstDay);
      await sleep(1200);
      await shot('1-weapons');
      await tap(at.start);
      await logged(/loading scene 'Game'/, since);
      await sleep(1500);
    };

    // 0. On a slow line the loading bar fills while the data downloads (the page is left before the game starts).
    {
      const slow = await browser.newPage();
      await slow.emulate({ viewport: phone, userAgent });
      await slow.emulateNetworkConditions({ download: 1000000, upload: 1000000, latency: 20 });
      await slow.goto(url, { waitUntil: 'domcontentloaded' });
      await slow.waitForFunction(() => {
        const w = parseFloat(document.getElementById('fill').style.width || '0');
        return w > 5 && w < 95;
      }, { timeout: 20000, polling: 50 });
      await slow.screenshot({ path: path.join(artefacts, '0-loading.png') });
      const bar = png.decode(fs.readFileSync(path.join(artefacts, '0-loading.png')));
      assert.ok(png.count(bar, { x: 0, y: 0, w: phone.width, h: phone.height },
        (r, g, b) => r === 0xe3 && g === 0xb4 && b === 0x48) > 100, 'the loading bar shows its filled part');
      await slow.close();
    }

    // 1. The page loads, draws and shows the start-up scenes' way to the menu.
    const first = await load();
    figures.firstFrameMs = Math.round(first.firstFrameMs);
    const menu = await shot('1-menu');
    assert.strictEqual(await page.$eval('#loading', (e) => e.style.display), 'none', 'the loading screen is gone');
    assert.ok(png.colours(menu).distinct > 100, 'the menu is drawn');
    assert.ok(log.some((l) => /^\[(info|debug)\] \{"ExperienceLevel"/.test(l)), 'a first visit starts a fresh profile');
    const audioState = () => page.evaluate('typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"');
    // (Headless Chromium lets sound start without a touch, so only the state after one is checked.)

    // 2. A tap starts the battle: a 3D field and its HUD, not one colour.
    await toBattle();
    const battle = await shot('2-battle');
    const c = png.colours(battle);
    assert.ok(c.distinct > 200 && c.commonest < 0.6, `the battle is drawn (${c.distinct} colours, commonest ${c.commonest})`);
    const [f0, t0] = await page.evaluate('[timing.frames, timing.turnMs]');
    await sleep(4000);
    const [f1, t1] = await page.evaluate('[timing.frames, timing.turnMs]');
    figures.battleFps = Math.round((f1 - f0) / 4 * 10) / 10;
    figures.turnMs = Math.round((t1 - t0) / Math.max(1, f1 - f0) * 10) / 10;  // the game's own share of a frame
    assert.strictEqual(await audioState(), 'running', 'the first touch starts the sound');

    // 3. A drag up from the field draws the bow; 4. the release fires.
    const before = await shot('3-before-draw');
    await page.touchscreen.touchStart(at.field.x, at.field.y);
    for (let dy = 8; dy <= 48; dy += 8) {
      await page.touchscreen.touchMove(at.field.x, at.field.y - dy);
      await sleep(60);
    }
    await sleep(400);
    const drawn = await shot('4-drawing');
    await page.touchscreen.touchEnd();
    await sleep(800);
    const fired = await shot('5-fired');
    // The prediction line: a near-white arc over the field, there only while the bow is drawn.
    const line = (image) => png.count(image, predictionArea, (r, g, b) => r > 225 && g > 225 && b > 225);
    assert.ok(line(drawn) > line(before) + 40, `the drawn bow shows its prediction line (${line(before)} -> ${line(drawn)} white pixels)`);
    assert.ok(line(fired) < line(drawn), 'the line goes with the shot');
    assert.ok(png.colours(drawn).distinct > 200, 'the battle goes on while the bow is drawn');
    const countChange = png.difference(before, fired, arrowCount);
    assert.ok(countChange > 0.01, `the HUD's arrow count changes when the arrow flies (${countChange} of its pixels)`);
    assert.ok(png.difference(before, fired, { x: arrowCount.x, y: 0, w: arrowCount.w, h: 40 }) < 0.5,
      'the rest of the HUD column stays put');

    // 5. Pause: the game saves the profile, and the page writes it to the browser's storage.
    const state0 = await page.evaluate('({...Module.storeState})');
    const pausedAt = Date.now();
    await tap(at.pause);
    await page.waitForFunction((n) => Module.storeState.flushes > n && !Module.storeState.busy, { timeout: 10000 },
      state0.flushes);
    figures.flushMs = Math.round(await page.evaluate('Module.storeState.maxMs'));
    figures.pauseToStoredMs = Date.now() - pausedAt;
    await shot('6-paused');

    // 6. A reload finds the saved profile: no fresh one, and the battle opens with one arrow fewer.
    const second = await load();
    assert.ok(!log.slice(second.since).some((l) => /^\[(info|debug)\] \{"ExperienceLevel"/.test(l)),
      'the reload opens the saved profile, not a fresh one');
    // What the reloaded page read back from IndexedDB holds the record with the shot arrow spent.
    const stored = await page.evaluate(() => ['prefs.db', 'prefs.db-wal'].map((f) => {
      try { return new TextDecoder('latin1').decode(FS.readFile('/libsdl/Bowhold/Bowhold/' + f)); } catch { return ''; }
    }).join(''));
    assert.ok(stored.includes('"Arrows":[39,'), 'the stored profile holds 39 normal arrows');
    await toBattle();
    const again = await shot('7-reloaded-battle');
    const toFired = png.difference(fired, again, arrowCount), toBefore = png.difference(before, again, arrowCount);
    assert.ok(toFired < toBefore, `after the reload the HUD shows the count after the shot (${toFired} vs ${toBefore})`);

    // 7. Held upright the page asks for the phone to be turned; then it turns to another
    // landscape size, and the canvas and the game follow.
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
    await sleep(300);
    assert.strictEqual(await page.$eval('#turn', (e) => getComputedStyle(e).display), 'flex', 'upright: the turn hint');
    const wide = { ...phone, width: 915, height: 412 };
    await page.setViewport(wide);
    await sleep(1000);
    const canvas = await page.$eval('#canvas', (e) => [e.width, e.height]);
    assert.deepStrictEqual(canvas, [wide.width, wide.height], 'the canvas takes the new size');
    const turned = await shot('8-turned');
    assert.deepStrictEqual([turned.width, turned.height], [wide.width, wide.height]);
    assert.ok(png.colours(turned).distinct > 200, 'the battle is drawn at the new size');

    // 8. Hidden (another tab in front), the game pauses its sound and the page writes the profile out.
    const requested = await page.evaluate('Module.storeState.requested');
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction('document.hidden', { timeout: 5000 });
    await sleep(300);
    assert.ok(await page.evaluate('AL.paused === true'), 'a hidden game pauses its sound');
    assert.ok((await page.evaluate('Module.storeState.requested')) > requested, 'a hidden page writes the profile out');
    await page.bringToFront();
    await page.waitForFunction('!document.hidden && AL.paused === false', { timeout: 5000 });
    await other.close();

    assert.ok(!log.some((l) => /page error|Aborted|exception/i.test(l)), `no errors on the page:\n${log.join('\n')}`);

    const sizes = Object.fromEntries(['bowhold.wasm', 'bowhold.data', 'bowhold.js']
      .map((f) => [f, fs.statSync(path.join(buildDir, f)).size]));
    console.log(`web test: passed; ${JSON.stringify({ ...figures, ...sizes })}; screenshots in ${artefacts}`);
  } finally {
    fs.writeFileSync(path.join(artefacts, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web test: FAILED: ${e.message}`);
  process.exit(1);
});
