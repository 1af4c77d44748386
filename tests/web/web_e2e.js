// The browser build in a real browser: headless Chromium loads the page from a
// server on 127.0.0.1 and is checked from screenshots and clicks.
//   1. The menu is the native game's picture, pixel for pixel, after the same
//      number of frames (the page runs on the game's test clock, held at the
//      tick web_menu_frame reports), for several frame counts.
//   2. START starts a round; a stored solution, clicked in at its steps, wins
//      and shows the highscore screen; a typed name is saved.
//   3. After a reload the name is still in the browser's storage, and the menu
//      shows it as the native game does with the same highscore file.
// Also prints the page's size and the time from load to the first menu frame.
//
//   4. A level file loaded with the page's button is listed after a reload.
//   5. A second page of the game in the same browser is refused with a message.
//   6. A link with #level=CODE of a level that is not built in opens it; its
//      first round picture is rwl png's of that level.
//   7. ENDE and Escape in the menu leave the game running; Tab reaches the
//      page's buttons, and Enter there does not start a round.
//   8. Uploads: a level source, nonsense and a browser-renamed file, each
//      with its verdict; the page's list shows and removes uploaded levels.
//   9. At 1366 x 657 the picture is shown at 1x, at 1920 x 969 at 2x.
//  10. A hidden page pumps about once a second.
//  11. A reload without the network starts the game (the service worker).
//  12. Without locks (plain http) a second page is refused too.
//  14. The editor opened from the page: a level saved into the player's
//      levels, its link on the clipboard; Esc goes back to the game, which
//      lists the level.
//  13. A profile that blocks site data starts the game and says nothing is kept.
//  15. A gamepad of the page's own (the Gamepad API): its D-pad moves the menu,
//      its A starts a round; level 1 won with it alone, the winner's name
//      written with its D-pad and saved.
// Usage: node web_e2e.js WEB_MENU_FRAME BUILD_WEB_DIR SOLUTIONS_DIR LEVELS_DIR
//   LEVELS_DIR: compiled levels (.rwl) of a native build
// WEB_SHOTS=folder keeps the screenshots.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [frameTool, webDir, solutionsDir, levelsDir] = process.argv.slice(2);
if (!levelsDir) {
  console.error('usage: node web_e2e.js WEB_MENU_FRAME BUILD_WEB_DIR SOLUTIONS_DIR LEVELS_DIR');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rauchweg-web-'));
const shots = process.env.WEB_SHOTS || '';
let failures = 0, passes = 0;

function check(ok, what) {
  if (ok) {
    passes++;
    console.log('ok: ' + what);
  } else {
    failures++;
    console.log('FAIL: ' + what);
  }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---------------------------------------------------------------- pictures

// Decodes the PNGs Chromium writes: 8 bits per channel, RGB or RGBA, not interlaced.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG layout');
      type = data[9];
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!bpp) throw new Error('unexpected PNG colour type ' + type);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = cur[x * bpp + k];
    [prev, cur] = [cur, prev];
  }
  return { width, height, rgb: out };
}

function readPpm(file) {
  const buf = fs.readFileSync(file);
  const head = buf.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!head) throw new Error('not a PPM: ' + file);
  return { width: +head[1], height: +head[2], rgb: buf.subarray(head[0].length) };
}

// Pixels whose 16-bit colour (5-6-5, what the game draws) differs, in a region.
function differing(a, b, x0 = 0, y0 = 0, w = a.width, h = a.height) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let n = 0;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++) {
      const i = (y * a.width + x) * 3;
      if (a.rgb[i] >> 3 !== b.rgb[i] >> 3 || a.rgb[i + 1] >> 2 !== b.rgb[i + 1] >> 2 ||
          a.rgb[i + 2] >> 3 !== b.rgb[i + 2] >> 3)
        n++;
    }
  return n;
}

function nativeFrame(frames, name, settingsDir, level) {
  const out = path.join(work, name + '.ppm');
  const args = [String(frames), out];
  if (settingsDir) args.push(settingsDir);
  if (level) args.push(level);
  const tick = Number(execFileSync(frameTool, args, { encoding: 'utf8' }).trim());
  return { tick, picture: readPpm(out) };
}

// ---------------------------------------------------------------- the page

// A static server for the build's folder, on this machine only; it records
// every request, so the test can tell that nothing comes from elsewhere.
function serve(dir) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
    '.wasm': 'application/wasm', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args,
  });
}

class Game {
  constructor(page, origin) {
    this.page = page;
    this.origin = origin;
    this.foreign = [];
    this.errors = [];
    page.on('request', (r) => {
      if (!r.url().startsWith(origin + '/') && !r.url().startsWith('data:')) this.foreign.push(r.url());
    });
    page.on('pageerror', (e) => this.errors.push(e.message));
  }
  // The page and the game in German, as the native frames they are compared with.
  async open(query) {
    await this.page.goto(this.origin + '/' + query + (query ? '&' : '?') + 'lang=de',
      { waitUntil: 'load' });
    // Running: the module is compiled and main has started.
    await this.page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    this.canvas = await this.page.$('#canvas');
    this.box = await this.canvas.boundingBox();
  }
  clock() {
    return this.page.evaluate(() => Module._rw_web_clock());
  }
  pumps() {
    return this.page.evaluate(() => Module._rw_web_pumps());
  }
  setLimit(t) {
    return this.page.evaluate((v) => Module._rw_web_set_limit(v), t);
  }
  // Holds the clock `ahead` ticks after where it stands, read and set in one
  // go: between two calls from here a fast clock can run past the tick.
  holdAhead(ahead) {
    return this.page.evaluate((d) => {
      const t = Module._rw_web_clock() + d;
      Module._rw_web_set_limit(t);
      return t;
    }, ahead);
  }
  // Waits until the game's clock stands at `tick` and it has pumped `more` times since.
  async reach(tick, more = 8, what = 'tick ' + tick) {
    const until = Date.now() + 30000;
    let seen = -1;
    for (;;) {
      const [c, p] = await this.page.evaluate(() => [Module._rw_web_clock(), Module._rw_web_pumps()]);
      if (c === tick && seen < 0) seen = p;
      if (seen >= 0 && p >= seen + more) return;
      if (c > tick) throw new Error('the clock ran past ' + what + ' (' + c + ')');
      if (Date.now() > until) throw new Error('the game did not reach ' + what + ' (clock ' + c + ')');
      await sleep(2);
    }
  }
  async reachAtLeast(tick, what) {
    const until = Date.now() + 30000;
    while ((await this.clock()) < tick)
      if (Date.now() > until) throw new Error('the game did not reach ' + what);
      else await sleep(5);
  }
  async waitPumps(n) {
    const start = await this.pumps();
    while ((await this.pumps()) < start + n) await sleep(1);
  }
  // The canvas as the page shows it, at twice its size; every 2 x 2 block must
  // be one colour (crisp scaling) and becomes one pixel of the picture.
  async picture(name) {
    const png = await this.canvas.screenshot({ type: 'png' });
    if (shots) {
      fs.mkdirSync(shots, { recursive: true });
      fs.writeFileSync(path.join(shots, name + '.png'), png);
    }
    const big = decodePng(png);
    if (big.width !== 1280 || big.height !== 960)
      throw new Error(`the canvas shows at ${big.width} x ${big.height}, not twice 640 x 480`);
    const out = { width: 640, height: 480, rgb: Buffer.alloc(640 * 480 * 3), blurred: 0 };
    for (let y = 0; y < 480; y++)
      for (let x = 0; x < 640; x++) {
        const at = (dx, dy) => ((2 * y + dy) * 1280 + 2 * x + dx) * 3;
        const o = (y * 640 + x) * 3, a = at(0, 0);
        let same = true;
        for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
          for (let k = 0; k < 3; k++) same = same && big.rgb[at(dx, dy) + k] === big.rgb[a + k];
        if (!same) out.blurred++;
        for (let k = 0; k < 3; k++) out.rgb[o + k] = big.rgb[a + k];
      }
    return out;
  }
  // A click as a person makes it: the pointer comes to rest, then the button
  // goes down and up, each seen by the game's frames.
  async click(x, y) {
    const m = this.page.mouse;
    const px = this.box.x + ((x + 0.5) * this.box.width) / 640;
    const py = this.box.y + ((y + 0.5) * this.box.height) / 480;
    await m.move(px, py);
    await this.waitPumps(6);
    await m.down();
    await this.waitPumps(6);
    await m.up();
    await this.waitPumps(6);
  }
}

// The highscore screen: its table is a box of one flat colour, which neither
// the round's map nor the menu has there.
function highscoreShown(p) {
  const count = new Map();
  let most = 0;
  for (let y = 110; y < 440; y += 4)
    for (let x = 40; x < 600; x += 4) {
      const i = (y * 640 + x) * 3;
      const k = (p.rgb[i] >> 3) << 11 | (p.rgb[i + 1] >> 2) << 5 | p.rgb[i + 2] >> 3;
      const c = (count.get(k) || 0) + 1;
      count.set(k, c);
      most = Math.max(most, c);
    }
  return most > 0.5 * (83 * 140);
}

function parseMoves(text) {
  const moves = [];
  for (const line of text.split('\n')) {
    const w = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!w.length) continue;
    if (w[1] === 'lay') moves.push({ step: +w[0], lay: true, col: +w[2], row: +w[3], type: 'orul'.indexOf(w[4]) });
    else moves.push({ step: +w[0], lay: false, col: +w[2], row: +w[3] });
  }
  return moves.sort((a, b) => a.step - b.step);
}

// ---------------------------------------------------------------- the test

async function main() {
  const server = await serve(path.resolve(webDir));
  const origin = 'http://127.0.0.1:' + server.address().port;
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // Room for the picture at twice its size.
    await page.setViewport({ width: 1400, height: 1300 });
    const game = new Game(page, origin);

    // --- the page's files and the time to the first menu frame, on the real clock
    const sizes = ['rauchweg.js', 'rauchweg.wasm'].map((f) => {
      const b = fs.readFileSync(path.join(webDir, f));
      return [f, b.length, zlib.gzipSync(b, { level: 9 }).length];
    });
    for (const [f, raw, gz] of sizes) console.log(`size: ${f} ${raw} bytes, ${gz} gzip'd`);
    // The first frame that stands on the screen (see menu_frame.cpp).
    const first = nativeFrame(2, 'menu-2');
    {
      // The moment the canvas first shows the native first frame's buttons and
      // highscore box, which stay still while the flames move.
      const ref = Array.from(first.picture.rgb);
      await page.evaluateOnNewDocument((ref) => {
        window.rauchwegFirstMenu = 0;
        const still = [[57, 367, 305, 38], [400, 125, 230, 230]];
        const look = () => {
          const c = document.getElementById('canvas');
          const ctx = c && c.width === 640 && c.getContext('2d');
          let same = !!ctx;
          for (const [x0, y0, w, h] of same ? still : []) {
            const d = ctx.getImageData(x0, y0, w, h).data;
            for (let y = 0; y < h && same; y++)
              for (let x = 0; x < w; x++) {
                const i = (y * w + x) * 4, j = ((y0 + y) * 640 + x0 + x) * 3;
                if (d[i] >> 3 !== ref[j] >> 3 || d[i + 1] >> 2 !== ref[j + 1] >> 2 || d[i + 2] >> 3 !== ref[j + 2] >> 3) {
                  same = false;
                  break;
                }
              }
          }
          if (same) window.rauchwegFirstMenu = performance.now();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }, ref);
      await game.open('');
      await page.waitForFunction(() => window.rauchwegFirstMenu > 0, { timeout: 30000 });
      const ms = await page.evaluate(() => window.rauchwegFirstMenu);
      console.log(`time from page load to the first menu frame: ${ms.toFixed(0)} ms`);
      // A fresh page for the rest, without the watcher.
      await page.close();
    }

    const page2 = await browser.newPage();
    await page2.setViewport({ width: 1400, height: 1300 });
    const g = new Game(page2, origin);

    // --- 1. the menu, pixel for pixel, after the same number of frames
    // Frames 2 and 3 show the flame letters' two first looks, 31 a later one.
    for (const frames of [2, 3, 31]) {
      const ref = frames === 2 ? first : nativeFrame(frames, 'menu-' + frames);
      await g.open('?testclock&limit=' + ref.tick);
      await g.reach(ref.tick, 20);
      await sleep(100);  // the last picture reaches the canvas on the next present
      const shot = await g.picture('menu-' + frames);
      check(shot.blurred === 0, `menu frame ${frames}: the canvas is scaled crisply to twice its size (${shot.blurred} blocks of mixed colours)`);
      const n = differing(shot, ref.picture);
      check(n === 0, `menu frame ${frames} (tick ${ref.tick}) is the native picture: ${n} pixels differ`);
    }
    // The comparison can fail: from one frame to the next the flames change.
    const next = nativeFrame(3, 'menu-3');
    check(differing(first.picture, next.picture) > 100, 'menu frames 2 and 3 differ, so the comparison sees the flames');

    // --- 2. START, a stored solution clicked in, the highscore screen, a name
    const moves = parseMoves(fs.readFileSync(path.join(solutionsDir, '01.moves'), 'utf8'));
    await g.open('?testclock');
    await g.reachAtLeast(first.tick + 200, 'the menu');
    const menu = await g.picture('menu-free');
    await g.click(210, 386);  // START
    // The round slides in and waits, paused; its clock only moves by pumps then.
    const startTick = await g.clock();
    await g.reachAtLeast(startTick + 1500, 'the paused round');
    let tick = await g.holdAhead(300);
    await g.reach(tick, 8);
    const paused = await g.picture('round-paused');
    check(differing(paused, menu, 0, 0, 640, 32) > 1000, 'START shows the round (its top bar is not the menu)');
    // Moves of step 0 are laid during the pause; the click on PAUSE runs the
    // round, whose first step comes at once; every 201 ms after it one more.
    let steps = 0;
    const run = async (toStep) => {
      if (steps === 0) {
        await g.click(512, 16);  // PAUSE
        steps = 1;
        await g.reach(tick, 8, 'step 1');
      }
      if (toStep > steps) {
        tick += 201 * (toStep - steps);
        steps = toStep;
        await g.setLimit(tick);
        await g.reach(tick, 8, 'step ' + toStep);
      }
    };
    for (const m of moves) {
      if (m.step > 0) await run(m.step);
      if (m.lay) await g.click(32 + 96 * m.type + 40, 16);  // the arrow type
      await g.click((m.col - 1) * 32 + 16, (m.row - 1) * 32 + 16);
    }
    const laid = await g.picture('round-laid');
    check(differing(laid, paused) > 50, 'the clicked arrows show on the map');
    await run(Math.max(steps, 1));
    // The rest plays itself out as fast as the browser runs it.
    await g.setLimit(0xffffffff);
    const until = Date.now() + 60000;
    let high = null;
    while (Date.now() < until) {
      await sleep(100);
      const p = await g.picture('highscore');
      if (highscoreShown(p)) {
        high = p;
        break;
      }
    }
    check(high !== null, 'the solution wins and the highscore screen shows');
    if (!high) throw new Error('no highscore screen');
    // At a person's pace: the screen keeps one typed character per look.
    await page2.keyboard.type('Mi', { delay: 120 });
    await g.waitPumps(10);
    const typed = await g.picture('highscore-typed');
    check(differing(typed, high, 32, 130, 400, 40) > 20, 'the typed name shows in the table');
    // The rest as on a phone, in the page's name field, whose keyboard opens
    // where the picture's would not.
    await page2.evaluate(() => { document.body.className = 'touch'; });
    await page2.type('#name', 'ra', { delay: 120 });
    await g.waitPumps(10);
    const stored = await page2.evaluate(() => Module.rauchwegStored);
    await page2.keyboard.press('Enter');
    await page2.evaluate(() => { document.body.className = 'pointer'; });
    await page2.waitForFunction((n) => Module.rauchwegStored > n, { timeout: 10000 }, stored);

    // --- 3. reload: the name is kept, and the menu shows it as the native game does
    await g.open('?testclock');
    await g.reachAtLeast(first.tick + 100, 'the menu after the reload');
    const ini = await page2.evaluate(() => {
      try {
        return Module.rauchwegFS.readFile('/home/web_user/.config/rauchweg/Rauchweg.ini', { encoding: 'utf8' });
      } catch (e) {
        return '';
      }
    });
    // The record: two bytes of points ((a - 1) * 255 + b - 1), then the name.
    const rank1 = (ini.match(/^Rank1=(.*)$/m) || [])[1] || '';
    const bytes = rank1.replace(/\\x([0-9A-Fa-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
    const points = (bytes.charCodeAt(0) - 1) * 255 + (bytes.charCodeAt(1) - 1);
    const expected = Number((fs.readFileSync(path.join(solutionsDir, '01.moves'), 'utf8')
      .match(/score (\d+)/) || [])[1]);
    // The section is the level's title as drawn, with its glyphs.
    check(/^\[.*Klein aber fein.*\]\nRank1=/m.test(ini) && bytes.substr(2, 4) === 'Mira',
      'after the reload the highscore file holds the name, typed on the keyboard and in the name field, under the level');
    check(points === expected, `the saved points are the solution's score (${points}, expected ${expected})`);
    // The round behind the entry lives in the same storage, beside the table.
    const replays = await page2.evaluate(() => {
      const dir = '/home/web_user/.config/rauchweg/replays';
      try {
        return Module.rauchwegFS.readdir(dir).filter((f) => f.endsWith('.replay'))
          .map((f) => Module.rauchwegFS.readFile(dir + '/' + f, { encoding: 'utf8' }));
      } catch (e) {
        return [];
      }
    });
    const won = parseMoves(fs.readFileSync(path.join(solutionsDir, '01.moves'), 'utf8'));
    const words = ['up', 'right', 'down', 'left'];
    check(replays.length === 1 &&
      won.every((m) => replays[0].includes(`\n${m.step} lay ${m.col} ${m.row} ${words[m.type]}\n`)),
      'after the reload the round of the entry is kept beside the highscore file, move by move');
    const settings = path.join(work, 'settings');
    fs.mkdirSync(settings, { recursive: true });
    fs.writeFileSync(path.join(settings, 'Rauchweg.ini'), ini);
    // After a win the selection moved on; the native game starts on the first
    // level not won, level 2, as the reloaded page does.
    const kept = nativeFrame(2, 'menu-kept', settings);
    const plain = first;
    await g.open('?testclock&limit=' + kept.tick);
    await g.reach(kept.tick, 20);
    await sleep(100);
    const shot = await g.picture('menu-kept');
    const n = differing(shot, kept.picture);
    check(n === 0, `the menu after the reload is the native menu with the saved table: ${n} pixels differ`);
    // The saved table was read: the menu counts the win under the highscores.
    check(differing(kept.picture, plain.picture, 400, 342, 239, 14) > 20,
      'the saved win is counted in the menu (the count differs from the empty one)');

    // --- 4. the page's level button: a custom level is kept and listed after a reload
    const level = path.join(work, 'eigenes.rwl');
    fs.copyFileSync(path.join(levelsDir, '02.rwl'), level);
    const input = await page2.$('#levels');
    const before = await page2.evaluate(() => Module.rauchwegStored);
    await input.uploadFile(level);
    await page2.waitForFunction(() => /eigenes\.rwl/.test(document.getElementById('status').textContent),
      { timeout: 10000 });
    const said = await page2.evaluate(() => document.getElementById('status').textContent);
    check(/^Gespeichert: eigenes\.rwl\./.test(said), 'the page says the level is kept: ' + said);
    await page2.waitForFunction((n) => Module.rauchwegStored > n, { timeout: 10000 }, before);
    const custom = nativeFrame(2, 'menu-custom', settings, level);
    await g.open('?testclock&limit=' + custom.tick);
    await g.reach(custom.tick, 20);
    await sleep(100);
    const listed = await g.picture('menu-custom');
    const m = differing(listed, custom.picture);
    check(m === 0, `after loading a level and a reload the menu is the native one with that level: ${m} pixels differ`);
    // The same frame with the same table: only the counter ("Level 1 von 37") and
    // the count of won levels under the table ("0 von 37 gelöst") may differ.
    const counter = differing(custom.picture, kept.picture, 50, 340, 320, 20);
    const solved = differing(custom.picture, kept.picture, 400, 340, 240, 20);
    check(counter > 0 && solved > 0 && differing(custom.picture, kept.picture) === counter + solved,
      `the level counters count the loaded level, nothing else changed (${counter} + ${solved} pixels)`);

    // --- 5. a second page of the game in the same browser is refused with a
    //        message while the first one runs, and keeps nothing from running
    const second = await browser.newPage();
    await second.goto(origin + '/?testclock&lang=de', { waitUntil: 'load' });
    await second.waitForFunction(() => /anderen Tab/.test(document.getElementById('status').textContent),
      { timeout: 10000 });
    await sleep(300);
    check(await second.evaluate(() => !window.Module || !Module._rw_web_clock),
      'a second page says the game runs elsewhere and does not start it');
    await second.close();

    await laterSections(browser, origin, g, page2);

    check(g.foreign.length === 0 && game.foreign.length === 0,
      'nothing loads from anywhere but the page\'s folder' + (g.foreign.length ? ': ' + g.foreign.join(' ') : ''));
    check(g.errors.length === 0 && game.errors.length === 0, 'no script errors' +
      (g.errors.length ? ': ' + g.errors.join('; ') : ''));
  } finally {
    await browser.close();
    try {
      await blockedProfile(origin);
    } catch (e) {
      check(false, 'the game with site data blocked: ' + e.message);
    }
    server.close();
    if (!shots) fs.rmSync(work, { recursive: true, force: true });
  }
}

// A level file of built-in level 2 under another title: a level no list holds.
function foreignLevel(file) {
  const bytes = Buffer.from(fs.readFileSync(path.join(levelsDir, '02.rwl')));
  Buffer.from('AUS DEM LINK        ', 'latin1').copy(bytes, 0);
  fs.writeFileSync(file, bytes);
  return bytes;
}

// Is the game still running? Its pumps go on and the page does not say it ended.
async function running(g) {
  const before = await g.pumps();
  await sleep(400);
  const after = await g.pumps();
  const said = await g.page.evaluate(() => document.getElementById('status').textContent);
  return after > before + 5 && !/beendet|abgestürzt/.test(said);
}

async function laterSections(browser, origin, g, page) {
  const rwl = path.join(path.dirname(frameTool), 'rwl');

  // --- 6. #level=CODE: the level is opened, and its round is rwl png's picture
  const file = path.join(work, 'link.rwl');
  const bytes = foreignLevel(file);
  const code = execFileSync(rwl, ['code', file], { encoding: 'utf8' }).trim();
  execFileSync(rwl, ['png', file, '-o', path.join(work, 'link.png')]);
  const want = decodePng(fs.readFileSync(path.join(work, 'link.png')));
  await g.open('?testclock#level=' + code);
  await g.reachAtLeast(1500, 'the menu of the linked level');
  await g.click(210, 386);  // START
  const startTick = await g.clock();
  await g.reachAtLeast(startTick + 1500, 'the paused round of the linked level');
  const tick = await g.holdAhead(300);
  await g.reach(tick, 8);
  const round = await g.picture('link-round');
  await g.setLimit(0xffffffff);
  // The pointer rests on START, where rwl png draws none; the bottom line's
  // points are drawn in the flame font, whose glyphs move with the clock. The
  // fire burns on a clock of its own too: its cells and those its flames reach
  // (beside and above) differ with the moment a picture is taken.
  const mapAt = (col, row) => String.fromCharCode(bytes[20 + (row - 1) * 20 + (col - 1)]);
  const flames = (x, y) => {
    const col = Math.floor(x / 32) + 1, row = Math.floor(y / 32) + 1;
    for (const r of [row, row + 1])
      for (const c of [col - 1, col, col + 1])
        if (c >= 1 && c <= 20 && r >= 1 && r <= 15 && 'Ff'.includes(mapAt(c, r))) return true;
    return false;
  };
  let all = 0, nearPointer = 0;
  const where = [];
  for (let y = 0; y < 448; y++)
    for (let x = 0; x < 640; x++) {
      if (flames(x, y) || !differing(round, want, x, y, 1, 1)) continue;
      ++all;
      if (x >= 190 && x < 250 && y >= 366 && y < 426) ++nearPointer;
      else if (where.length < 6) where.push(x + ',' + y);
    }
  check(want.width === 640 && all === nearPointer && all < 1100,
    `the linked level's first round picture is rwl png's above the points line (${all} pixels differ, ${nearPointer} of them at the pointer)` +
    (where.length ? ': at ' + where.join(' ') : ''));
  const kept = await page.evaluate((dir) => {
    const fsys = Module.rauchwegFS;
    return fsys.readdir(dir).filter((n) => n.endsWith('.rwl')).map((n) => {
      try {
        return Array.from(fsys.readFile(dir + '/' + n)).map((c) => String.fromCharCode(c)).join('');
      } catch (e) {
        return n + ': ' + e.errno;
      }
    });
  }, '/home/web_user/.local/share/rauchweg/levels');
  check(kept.includes(bytes.toString('latin1')), 'the linked level is kept among the player\'s levels' +
    (kept.includes(bytes.toString('latin1')) ? '' : ': ' + kept.map((t) => t.slice(0, 40)).join(' | ')));

  // --- 7. ENDE and Escape do not end the game; the keyboard reaches the page
  await g.open('?testclock');
  await g.reachAtLeast(1500, 'the menu');
  await g.click(600, 440);  // an empty place: the picture takes the focus
  await page.keyboard.press('Escape');
  await g.waitPumps(20);
  check(await running(g), 'Escape in the menu leaves the game running');
  await g.click(290, 436);  // ENDE
  await g.waitPumps(20);
  check(await running(g), 'ENDE in the menu leaves the game running');
  const menu = await g.picture('menu-after-ende');
  await page.keyboard.press('Tab');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check(focused === 'full', 'Tab moves from the picture to the page\'s first button (' + focused + ')');
  await page.evaluate(() => document.getElementById('load').focus());
  await page.keyboard.press('Enter');  // a button's Enter: the page's, not the game's
  await g.waitPumps(40);
  await g.reachAtLeast((await g.clock()) + 600, 'frames after Enter');
  const after = await g.picture('menu-after-enter');
  check(differing(after, menu, 0, 0, 640, 32) < 200, 'Enter on a page button does not start a round');
  check(await page.evaluate(() => document.getElementById('load').tagName === 'BUTTON' &&
    document.getElementById('full').tagName === 'BUTTON'), 'the page\'s controls are buttons');

  // --- 8. uploads, each with its verdict, and the page's level list
  const source = path.join(work, 'quelle.rwl');
  fs.writeFileSync(source, execFileSync(rwl, ['show', '@2']));
  const nonsense = path.join(work, 'unsinn.rwl');
  fs.writeFileSync(nonsense, 'Das ist kein Level.');
  const renamed = path.join(work, 'Mein Level (2).rwl');
  fs.copyFileSync(path.join(levelsDir, '04.rwl'), renamed);
  const input = await page.$('#levels');
  const said = async (files) => {
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await input.uploadFile(...files);
    await page.waitForFunction(() => document.getElementById('status').textContent, { timeout: 10000 });
    return page.evaluate(() => document.getElementById('status').textContent);
  };
  const verdict = await said([source, nonsense]);
  check(/quelle\.rwl \(eine Level-Quelle/.test(verdict) && /unsinn\.rwl \(Zu kurz/.test(verdict) &&
    !/Gespeichert/.test(verdict), 'a level source and nonsense are refused with their reasons: ' + verdict);
  const stored = await page.evaluate(() => Module.rauchwegStored);
  const ok = await said([renamed]);
  check(/^Gespeichert: Mein Level \(2\)\.rwl\./.test(ok), 'a browser-renamed level file is kept: ' + ok);
  await page.waitForFunction((n) => Module.rauchwegStored > n, { timeout: 10000 }, stored);
  await page.click('#list summary');
  await page.waitForFunction(() => document.querySelectorAll('#entries li').length > 0, { timeout: 5000 });
  const entries = await page.$$eval('#entries li', (lis) => lis.map((li) => li.textContent));
  const mine = entries.findIndex((t) => /Mein Level \(2\)\.rwl/.test(t));
  check(entries.length >= 20 && mine >= 18 && /Entfernen/.test(entries[mine]) && !/Entfernen/.test(entries[0]),
    `the page's list shows the built-in levels and the uploaded ones, those with Entfernen (${entries.length} entries)`);
  const listed = await page.evaluate(() => Module.rauchwegLevels().split('\n').filter(Boolean).length);
  check(listed === entries.length, 'the game\'s own list has the upload at once, without a reload');
  const removeAt = await page.$$('#entries li');
  const buttons = await removeAt[mine].$$('button');
  const labels = await Promise.all(buttons.map((b) => b.evaluate((e) => e.textContent)));
  check(labels.includes('Bearbeiten'), 'an uploaded level can be opened in the editor from the list');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), buttons[labels.indexOf('Entfernen')].click()]);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.rauchwegLevels(), { timeout: 30000 });
  await page.click('#list summary');
  await page.waitForFunction(() => document.querySelectorAll('#entries li').length > 0, { timeout: 5000 });
  const left = await page.$$eval('#entries li', (lis) => lis.map((li) => li.textContent));
  check(left.length === entries.length - 1 && !left.some((t) => /Mein Level/.test(t)),
    `Entfernen removes the uploaded level, also after the reload (${entries.length} -> ${left.length})`);

  // --- 9. the picture's size in common windows
  for (const [w, h, least, whole] of [[1366, 657, 640, 640], [1920, 969, 1280, 1280]]) {
    const p = await browser.newPage();
    await p.setViewport({ width: w, height: h });
    await p.goto(origin + '/?testclock&nosw', { waitUntil: 'load' });
    const box = await (await p.$('#canvas')).boundingBox();
    check(box.width >= least && box.width === whole && box.height * 640 === box.width * 480 &&
      box.y + box.height <= h, `at ${w} x ${h} the picture is ${box.width} x ${box.height}, within the window`);
    await p.close();
  }

  // --- 10. a hidden page costs next to nothing
  await g.open('');
  await g.reachAtLeast(0, 'the game');
  await sleep(500);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  const p0 = await g.pumps();
  await sleep(3000);
  const hiddenPumps = (await g.pumps()) - p0;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const p1 = await g.pumps();
  await sleep(1000);
  const shownPumps = (await g.pumps()) - p1;
  // Shown, the idle menu draws its flames' phases (12 a second) and pumps for each.
  check(hiddenPumps <= 6 && shownPumps >= 9,
    `a hidden page pumps ${hiddenPumps} times in 3 s, shown again ${shownPumps} times in 1 s`);

  // --- 11. offline: the service worker keeps the game
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    for (const n of names) if (await (await caches.open(n)).match('rauchweg.wasm')) return true;
    return false;
  }, { timeout: 20000 });
  await page.setOfflineMode(true);
  let offline = false;
  try {
    await g.open('?testclock');
    await g.reachAtLeast(1100, 'the menu offline');
    offline = true;
  } catch (e) {
    console.log('offline: ' + e.message);
  }
  await page.setOfflineMode(false);
  check(offline, 'a reload without the network starts the game');
  const id = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json'), 'utf8')).build;
  const names = await page.evaluate(() => caches.keys());
  check(names.filter((n) => n.startsWith('rauchweg-')).join() === 'rauchweg-' + id,
    'the game is kept under this build\'s id alone: ' + names.join(' '));

  // --- 12. without locks (plain http) the pages still keep to one game
  const plain = await browser.createBrowserContext();
  const noLocks = async () => {
    const p = await plain.newPage();
    await p.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'locks', { configurable: true, get: () => undefined });
    });
    await p.goto(origin + '/?testclock&nosw&lang=de', { waitUntil: 'load' });
    return p;
  };
  const firstPlain = await noLocks();
  await firstPlain.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
  const secondPlain = await noLocks();
  await secondPlain.waitForFunction(() => /anderen Tab/.test(document.getElementById('status').textContent),
    { timeout: 10000 }).catch(() => {});
  await sleep(300);
  check(await secondPlain.evaluate(() => /anderen Tab/.test(document.getElementById('status').textContent) &&
    (!window.Module || !Module._rw_web_clock)), 'without locks a second page is refused as well');
  await plain.close();

  // --- 14. the editor in the browser
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
    'clipboard-sanitized-write']);
  await g.open('?testclock&edit');
  await g.reachAtLeast(500, 'the editor');
  await g.click(5 * 32 + 16, 6 * 32 + 16);  // a wall on the map: the picture has the focus
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyS');
  await page.keyboard.up('Control');
  await g.waitPumps(20);
  await page.keyboard.press('Escape');  // the box that says where it went
  await g.waitPumps(20);
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await g.waitPumps(20);
  const link = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => 'no clipboard: ' + e);
  const linked = await page.evaluate(() => Module.rauchwegFS.readFile(
    '/home/web_user/.local/share/rauchweg/levels/neuer-level.rwl')).then(() => true, () => false);
  check(linked, 'Strg+S in the browser\'s editor saves into the player\'s levels');
  check(link.startsWith(origin + '/#level='), 'Strg+Umschalt+C puts the level\'s link on the clipboard: ' +
    link.slice(0, 60));
  await page.keyboard.press('Escape');  // the box with the link
  await g.waitPumps(20);
  await page.keyboard.press('Escape');  // the editor
  await page.waitForFunction(() => !/edit/.test(location.search), { timeout: 10000 });
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.rauchwegLevels(), { timeout: 30000 });
  const levels = await page.evaluate(() => Module.rauchwegLevels());
  check(/neuer-level\.rwl/.test(levels), 'leaving the editor the page goes back to the game, which lists the level');
  if (link.startsWith(origin)) {
    const back = execFileSync(rwl, ['decode', link], { encoding: 'latin1' });
    const saved = await page.evaluate(() => Array.from(Module.rauchwegFS.readFile(
      '/home/web_user/.local/share/rauchweg/levels/neuer-level.rwl')).map((c) => String.fromCharCode(c)).join(''));
    check(back === saved, 'the link holds the saved level, byte for byte');
  }

  // --- 12b. the page speaks the game's language: the one asked for at first,
  // then F2 in the menu at once, and the setting over a reload asking otherwise
  const words = () => page.evaluate(() => [document.documentElement.lang,
    document.getElementById('full').textContent, document.getElementById('listname').textContent,
    document.getElementById('aboutmouse').textContent.slice(0, 14)].join(' | '));
  const openIn = async (lang) => {
    await page.goto(origin + '/?testclock&lang=' + lang, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    g.canvas = await page.$('#canvas');
    g.box = await g.canvas.boundingBox();
    await g.reachAtLeast(1500, 'the menu');
  };
  const pressF2 = async (want) => {
    await g.click(600, 440);  // an empty place: the picture takes the focus
    await page.keyboard.press('F2');
    await page.waitForFunction((w) => document.getElementById('full').textContent === w,
      { timeout: 10000 }, want).catch(() => {});
  };
  const english = 'en | Full screen | Level list | The school is ', german = 'de | Vollbild | Level-Liste | Die Schule bre';
  const pageShots = async (name) => {
    if (!shots) return;
    await page.screenshot({ path: path.join(shots, name + '-desktop.png'), fullPage: true });
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await openIn(name.slice(-2));
    await page.screenshot({ path: path.join(shots, name + '-phone.png'), fullPage: true });
    await page.setViewport({ width: 1400, height: 1300 });
    await openIn(name.slice(-2));
  };
  await openIn('en');
  check(await words() === english, 'asked for English, the page speaks it: ' + await words());
  await pageShots('page-en');
  await openIn('en');
  await pressF2('Vollbild');
  check(await words() === german, 'F2 in the menu switches the page to German at once: ' + await words());
  await openIn('en');
  check(await words() === german, 'the game\'s setting wins over the language the page is asked for: ' + await words());
  check(await page.evaluate(() => localStorage.getItem('rauchweg-language')) === 'de',
    'the page keeps the language for its words before the game has loaded');
  await pageShots('page-de');
  await pressF2('Full screen');
  check(await words() === english, 'F2 again switches the page back to English: ' + await words());
  await pressF2('Vollbild');  // German for what follows, as the native frames are

  // --- 15. a gamepad, through the browser's Gamepad API as SDL reads it: a
  // standard-mapping pad of the page's own, plugged in once the menu is up;
  // its D-pad moves the menu on a level, its A starts the round.
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'Rauchweg test pad (STANDARD GAMEPAD)', index: 0, connected: true,
      mapping: 'standard', axes: [0, 0, 0, 0], buttons, timestamp: 1 };
    let pads = [];
    Object.defineProperty(navigator, 'getGamepads', { value: () => pads, configurable: true });
    window.rwTestPad = {
      plugIn() {
        pads = [pad];
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      },
      // The browser counts a new state by its timestamp; SDL looks at nothing else.
      button(n, down) {
        buttons[n] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp++;
      },
    };
  });
  const press = async (n) => {
    await page.evaluate((b) => window.rwTestPad.button(b, true), n);
    await g.waitPumps(6);
    await page.evaluate((b) => window.rwTestPad.button(b, false), n);
    await g.waitPumps(6);
  };
  await g.open('?testclock');
  await g.reachAtLeast(1500, 'the menu, for the pad');
  const padMenu = await g.picture('pad-menu');
  await page.evaluate(() => window.rwTestPad.plugIn());
  await g.waitPumps(10);
  await press(15);  // the D-pad's right
  await g.reachAtLeast((await g.clock()) + 1500, 'the slide to the next level');
  const padNext = await g.picture('pad-menu-next');
  // The counter under the preview says "Level 2 von N" now.
  check(differing(padNext, padMenu, 50, 344, 200, 16) > 30 &&
    differing(padNext, padMenu, 50, 140, 320, 200) > 1000, 'the pad\'s D-pad moves the menu to the next level');
  await press(0);  // A
  await g.reachAtLeast((await g.clock()) + 1500, 'the round started by the pad');
  const padRound = await g.picture('pad-round');
  check(differing(padRound, padNext, 0, 0, 640, 32) > 1000, 'the pad\'s A starts the round (its top bar is up)');
  // B leaves it; level 1 won with the pad alone, and the winner's name written with it.
  const [padA, padB, padRB, padStart, padUp, padDown, padLeft, padRight] = [0, 1, 5, 9, 12, 13, 14, 15];
  const presses = async (n, times) => {
    for (let k = 0; k < times; k++) await press(n);
  };
  await press(padB);
  await g.reachAtLeast((await g.clock()) + 1500, 'the menu after the pad\'s round');
  for (let n = 0; n < 3; n++) {
    await presses(padLeft, 1);
    await g.reachAtLeast((await g.clock()) + 1500, 'a slide to the level before');
  }
  await press(padA);
  await g.reachAtLeast((await g.clock()) + 1500, 'level 1 started by the pad');
  // The clock stands still while the D-pad is pressed: the test clock leaps to
  // the next moment due, which for a held direction is its next repeat.
  await g.holdAhead(0);
  let col = 10, row = 8, type = 0;
  for (const m of parseMoves(fs.readFileSync(path.join(solutionsDir, '01.moves'), 'utf8'))) {
    await presses(m.col > col ? padRight : padLeft, Math.abs(m.col - col));
    await presses(m.row > row ? padDown : padUp, Math.abs(m.row - row));
    if (m.lay) await presses(padRB, (m.type - type + 4) % 4), type = m.type;
    await press(padA);
    col = m.col, row = m.row;
  }
  await g.setLimit(0xffffffff);
  await press(padStart);
  let padHigh = null;
  for (const until = Date.now() + 60000; Date.now() < until && !padHigh;) {
    await sleep(100);
    const p = await g.picture('pad-highscore');
    if (highscoreShown(p)) padHigh = p;
  }
  check(padHigh !== null, 'level 1 is won with the pad alone and the highscore screen shows');
  if (padHigh) {
    await g.holdAhead(0);
    await presses(padUp, 18);  // R
    await press(padRight);
    await presses(padUp, 22);  // W
    await g.picture('pad-highscore-named');
    const stored = await page.evaluate(() => Module.rauchwegStored);
    await press(padA);
    await g.setLimit(0xffffffff);
    await page.waitForFunction((n) => Module.rauchwegStored > n, { timeout: 10000 }, stored);
    const ini = await page.evaluate(() =>
      Module.rauchwegFS.readFile('/home/web_user/.config/rauchweg/Rauchweg.ini', { encoding: 'utf8' }));
    // Level 1 was won before (section 2) with the same score: the pad's win goes below it.
    const section = ini.slice(ini.search(/^\[.*Klein aber fein.*\]$/m));
    const rank2 = (section.match(/^Rank2=(.*)$/m) || [])[1] || '';
    const bytes = rank2.replace(/\\x([0-9A-Fa-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
    check(bytes.substr(2, 3) === 'RW ' || bytes.substr(2) === 'RW',
      'the name written with the pad\'s D-pad is saved: ' + JSON.stringify(bytes.substr(2, 9)));
  }
}

// --- 13. a profile that blocks every site's data
async function blockedProfile(origin) {
  const dir = path.join(work, 'blocked');
  fs.mkdirSync(path.join(dir, 'Default'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: dir, args,
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: 1400, height: 1300 });
    const g = new Game(page, origin);
    const ref = nativeFrame(2, 'menu-blocked');
    await g.open('?testclock&limit=' + ref.tick);
    await g.reach(ref.tick, 20);
    await sleep(100);
    const said = await page.evaluate(() => document.getElementById('status').textContent);
    const shot = await g.picture('blocked-menu');
    const off = differing(shot, ref.picture);
    check(/nicht behalten/.test(said) && off === 0,
      `with site data blocked the game starts (its menu: ${off} pixels off the native one) and says nothing is kept: ` + said);
    check(errors.length === 0, 'no script errors with site data blocked' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
  }
}

main().then(
  () => {
    console.log(`web_e2e: ${passes} passed, ${failures} failed`);
    process.exit(failures ? 1 : 0);
  },
  (e) => {
    console.log('FAIL: ' + (e && e.stack ? e.stack : e));
    console.log(`web_e2e: ${passes} passed, ${failures + 1} failed`);
    process.exit(1);
  });
