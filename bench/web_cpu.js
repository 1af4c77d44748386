// What the browser version costs where the native game idles: the page in
// headless Chromium at 2x, the processor time of all of Chromium's processes
// over 10 s in the idle menu, then in a paused round (START clicked), each
// split by where it went. Then the same for a reference page
// (bench/web_floor.html) that puts as many pixels as often as the game did and
// listens for pads, and one that plays a sound and listens for pads, and
// nothing else: what the browser costs before the game does any work of its
// own.
// Usage: node bench/web_cpu.js URL   (bench/web_cpu.sh serves build-web/);
// W=800 H=600 sets another window (the picture at 1x).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execSync } = require('child_process');
const puppeteer = require(path.join(__dirname, '../tests/web/node_modules/puppeteer-core'));

// Ticks of every thread below a process, keyed by process kind and thread.
function threads(root) {
  const all = execSync('ps -e -o pid=,ppid=').toString().trim().split('\n')
    .map((l) => l.trim().split(/\s+/).map(Number));
  const below = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of all) if (below.has(pp) && !below.has(p)) below.add(p), grew = true;
  }
  const out = new Map();
  for (const p of below) {
    try {
      const cmd = fs.readFileSync('/proc/' + p + '/cmdline', 'utf8');
      const type = (cmd.match(/--type=([a-z-]+)/) || [, 'browser'])[1];
      const sub = (cmd.match(/--utility-sub-type=([A-Za-z.]+)/) || [, ''])[1];
      for (const t of fs.readdirSync('/proc/' + p + '/task')) {
        const stat = fs.readFileSync('/proc/' + p + '/task/' + t + '/stat', 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        out.set(p + '/' + t, { type, sub, name, main: String(p) === t, ticks: Number(f[11]) + Number(f[12]) });
      }
    } catch (e) { /* gone meanwhile */ }
  }
  return out;
}

// Where a thread's time counts: the pads' polling and the sound service are
// the browser's price for pads and sound, the compositing its price for a
// picture that changes.
function share(t) {
  if (t.name.startsWith('Gamepad')) return 'pads';
  if (t.sub.includes('audio') || t.name.startsWith('Audio')) return 'sound';
  if (t.type === 'gpu-process') return 'compositing';
  if (t.type === 'renderer') return t.main ? 'page' : 'page threads';
  return 'rest';
}

// Counts a page's canvas puts, its pictures and their pixels.
function countPuts(page) {
  return page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.rauchwegPuts = { n: 0, px: 0, frames: 0, last: -1e9 };
    CanvasRenderingContext2D.prototype.putImageData = function (img, x, y, dx, dy, dw, dh) {
      const c = window.rauchwegPuts;
      // Puts within a few milliseconds of each other show one picture.
      if (performance.now() - c.last > 4) c.frames++;
      c.last = performance.now();
      c.n++;
      window.rauchwegPuts.px += dw === undefined ? img.width * img.height : dw * dh;
      return put.apply(this, arguments);
    };
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const hz = Number(execSync('getconf CLK_TCK').toString());

async function measure(browser, page, what) {
  const pid = browser.process().pid;
  const before = threads(pid);
  const puts0 = await page.evaluate(() => ({ ...(window.rauchwegPuts || { n: 0, px: 0 }) }));
  await sleep(10000);
  const after = threads(pid);
  const puts1 = await page.evaluate(() => ({ ...(window.rauchwegPuts || { n: 0, px: 0 }) }));
  const parts = new Map();
  let all = 0;
  for (const [k, t] of after) {
    const d = t.ticks - (before.get(k)?.ticks || 0);
    if (d <= 0) continue;
    all += d;
    parts.set(share(t), (parts.get(share(t)) || 0) + d);
  }
  const pc = (ticks) => ((100 * ticks) / hz / 10).toFixed(1);
  const split = [...parts].sort((a, b) => b[1] - a[1]).map(([k, d]) => `${k} ${pc(d)}`).join(', ');
  const n = puts1.n - puts0.n;
  const frames = puts1.frames - puts0.frames;
  const px = n > 0 ? (puts1.px - puts0.px) / n : 0;
  console.log(`${what} over 10 s: Chromium ${pc(all)}% of one core (${split}); ` +
    `${(frames / 10).toFixed(1)} pictures a second, ${(n / Math.max(frames, 1)).toFixed(1)} puts ` +
    `of ${Math.round(px)} pixels each`);
  return { rate: frames / 10, puts: frames > 0 ? Math.round(n / frames) : 1, px };
}

(async () => {
  const url = process.argv[2];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rauchweg-cpu-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--allow-file-access-from-files'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: Number(process.env.W || 1400), height: Number(process.env.H || 1100) });
    await countPuts(page);
    await page.goto(url + '?nosw', { waitUntil: 'load' });
    await sleep(5000);
    const menu = await measure(browser, page, 'idle menu');
    const box = await (await page.$('#canvas')).boundingBox();
    await page.mouse.click(box.x + (210 * box.width) / 640, box.y + (386 * box.height) / 480);
    await sleep(4000);
    await measure(browser, page, 'paused round');
    await page.close();

    // The reference: the menu's pictures, each as many puts of as many pixels
    // (as squares), with a pads listener.
    const w = Math.max(1, Math.min(160, Math.round(Math.sqrt(menu.px))));
    const h = Math.max(1, Math.min(120, Math.round(menu.px / w)));
    const ref = await browser.newPage();
    await countPuts(ref);
    await ref.setViewport({ width: Number(process.env.W || 1400), height: Number(process.env.H || 1100) });
    await ref.goto('file://' + path.join(__dirname, 'web_floor.html') +
      `?rate=${menu.rate.toFixed(1)}&puts=${menu.puts}&w=${w}&h=${h}&pads=1`, { waitUntil: 'load' });
    await sleep(3000);
    await measure(browser, ref, `reference page (${menu.rate.toFixed(1)} pictures a second of ${menu.puts} ` +
      `puts of ${w}x${h}, pads listened for)`);
    // The paused round's: no pictures, a sound playing, pads listened for.
    await ref.goto('file://' + path.join(__dirname, 'web_floor.html') + '?pads=1&sound=1', { waitUntil: 'load' });
    await ref.mouse.click(300, 300);
    await sleep(3000);
    await measure(browser, ref, 'reference page (a sound playing, pads listened for)');
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})();
