// What the browser version costs where the native game idles: the page in
// headless Chromium at 2x, the processor time of all of Chromium's processes
// over 10 s in the idle menu, then in a paused round (START clicked).
// Usage: node bench/web_cpu.js URL   (bench/web_cpu.sh serves build-web/);
// W=800 H=600 sets another window (the picture at 1x).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execSync } = require('child_process');
const puppeteer = require(path.join(__dirname, '../tests/web/node_modules/puppeteer-core'));

// User and system ticks of a process and everything below it.
function ticks(root) {
  const all = execSync('ps -e -o pid=,ppid=').toString().trim().split('\n')
    .map((l) => l.trim().split(/\s+/).map(Number));
  const below = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of all) if (below.has(pp) && !below.has(p)) below.add(p), grew = true;
  }
  let t = 0;
  for (const p of below) {
    try {
      const f = fs.readFileSync('/proc/' + p + '/stat', 'utf8').split(') ')[1].split(' ');
      t += Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone meanwhile */ }
  }
  return t;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const url = process.argv[2];
  const hz = Number(execSync('getconf CLK_TCK').toString());
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rauchweg-cpu-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: Number(process.env.W || 1400), height: Number(process.env.H || 1100) });
    await page.goto(url + '?nosw', { waitUntil: 'load' });
    await sleep(5000);
    const pid = browser.process().pid;
    const measure = async (what) => {
      const a = ticks(pid);
      await sleep(10000);
      console.log(`${what} over 10 s: Chromium ${((100 * (ticks(pid) - a)) / hz / 10).toFixed(1)}% of one core`);
    };
    await measure('idle menu');
    const box = await (await page.$('#canvas')).boundingBox();
    await page.mouse.click(box.x + (210 * box.width) / 640, box.y + (386 * box.height) / 480);
    await sleep(4000);
    await measure('paused round');
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})();
