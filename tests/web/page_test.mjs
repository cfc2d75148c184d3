// The show's page in headless Chromium, driven by puppeteer-core, against a local HTTP server:
// the stepped run gives the native program's frame counts and digests; the real-time page shows
// a moving picture soon after the start click, pauses, ends on Escape and plays again; a missing
// or broken module shows the music kit's own message on the page, a missing or stale file of the
// finer grids' pictures the program's.
//
// Usage: node page_test.mjs WEB_DIR NATIVE_BUILD_DIR NODE_DIR
//   WEB_DIR holds the page (make web), NATIVE_BUILD_DIR the native glimmora (for the expected
//   values), NODE_DIR the node_modules with puppeteer-core (npm ci of this folder's lock file).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [webDir, nativeDir, nodeDir] = process.argv.slice(2).map(p => path.resolve(p));
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const puppeteer = createRequire(path.join(nodeDir, 'package.json'))('puppeteer-core');
const nativeProgram = path.join(nativeDir, 'glimmora');
const moduleBytes = fs.readFileSync(path.join(webDir, 'sonora.xm'));

// ---- Expected values: the stored ones of the native end-to-end check, and the native program ----
function storedShowValues() {
  const text = fs.readFileSync(path.join(sourceDir, 'tests/show_end_to_end.cmake'), 'utf8');
  const frames = {};
  for (const match of text.matchAll(/set\(expected_frames_(\w+) (\d+)\)/g)) frames[match[1]] = Number(match[2]);
  return { frames, digest: /set\(expected_digest "([0-9a-f]+)"\)/.exec(text)[1] };
}

// Runs the native stepped show in a fresh folder holding `module` (or none) as sonora.xm.
function runNative(module, extraArguments) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-web-test-'));
  if (module) fs.writeFileSync(path.join(dir, 'sonora.xm'), module);
  const run = spawnSync(nativeProgram, ['--stats', ...extraArguments], { cwd: dir, encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  return run;
}

function digestOf(output) {
  const match = /^show: .*, digest ([0-9a-f]+)$/m.exec(output);
  return match ? match[1] : null;
}

function kitMessageOf(stderr) {
  const match = /^MIDAS Error: .*$/m.exec(stderr);
  return match ? match[0] : null;
}

// ---- The server: the page's folder, and a broken module beside the real one ----------------
const brokenModule = moduleBytes.subarray(0, 2000);   // the header and a little of the patterns
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The page under /no-masters/ finds no image-masters.bin; under /stale-masters/ one with a byte
// changed, as a file left from another build would differ.
const mastersName = 'image-masters.bin';
const requested = [];
const large = { sent: 0, closed: false };   // what the server sent of the last 100 MiB file

function startServer() {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
    requested.push(name);
    if (name === 'broken.xm') {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      response.end(brokenModule);
      return;
    }
    // Outside the page's folder (/show/), and open to every origin: a page that fetched it
    // would play it.
    if (name === 'secret.xm') {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Access-Control-Allow-Origin': '*' });
      response.end(moduleBytes);
      return;
    }
    // 100 MiB, said by Content-Length (huge.xm) or not (endless.xm): sent a MiB at a time for as
    // long as the page reads.
    if (name === 'show/huge.xm' || name === 'show/endless.xm') {
      const total = 100 * 1024 * 1024;
      const headers = { 'Content-Type': 'application/octet-stream' };
      if (name === 'show/huge.xm') headers['Content-Length'] = String(total);
      response.writeHead(200, headers);
      const chunk = Buffer.alloc(1024 * 1024);
      large.sent = 0;
      large.closed = false;
      response.on('close', () => { large.closed = true; });
      const more = () => {
        while (!large.closed && large.sent < total) {
          large.sent += chunk.length;
          if (!response.write(chunk)) return response.once('drain', more);
        }
        if (!large.closed) response.end();
      };
      more();
      return;
    }
    const variant = /^(no-masters|stale-masters|show)\/(.*)$/.exec(name);
    if (variant) {
      name = variant[2];
      if (name === mastersName && variant[1] === 'stale-masters') {
        const bytes = Buffer.from(fs.readFileSync(path.join(webDir, mastersName)));
        bytes[bytes.length >> 1] ^= 0x01;
        response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
        response.end(bytes);
        return;
      }
    }
    const withheld = variant && variant[1] === 'no-masters' && name === mastersName;
    const file = path.join(webDir, name || 'index.html');
    if (withheld || !file.startsWith(webDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// ---- Page helpers ------------------------------------------------------------------------------
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// How many pixels of the canvas are not black, and a hash of all of them.
function canvasSample(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let lit = 0;
    let hash = 2166136261;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] | data[i + 1] | data[i + 2]) ++lit;
      hash = Math.imul(hash ^ (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)), 16777619) >>> 0;
    }
    return { lit, hash };
  });
}

async function waitFor(what, predicate, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const value = await predicate();
    if (value) return Date.now() - start;
    if (Date.now() - start > timeoutMs) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await sleep(25);
  }
}

const pageState = page => page.evaluate(() => window.glimmora.state);

async function distinctPictures(page, count, gapMs) {
  const hashes = new Set();
  for (let i = 0; i < count; ++i) {
    hashes.add((await canvasSample(page)).hash);
    await sleep(gapMs);
  }
  return hashes.size;
}

// ---- The checks ----------------------------------------------------------------------------------
const checks = [];
const check = (name, run) => checks.push({ name, run });
const measured = [];

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function steppedRun(browser, base, queryText) {
  const page = await browser.newPage();
  const console = [];
  page.on('console', message => console.push(message.text()));
  await page.goto(`${base}/index.html?${queryText}`);
  await page.waitForFunction(() => document.title.startsWith('show: ') || window.glimmora.exitCode !== null,
                             { timeout: 600000, polling: 250 });
  const log = await page.evaluate(() => document.getElementById('log').textContent);
  const warmUpMs = await page.evaluate(() => window.glimmora.warmUpMs);
  const title = await page.title();
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  const exitCode = await page.evaluate(() => window.glimmora.exitCode);
  await page.close();
  return { log, title, warmUpMs, message, exitCode, console: console.join('\n') };
}

check('?stats: the frame counts and digest of the native show', async (browser, base) => {
  const stored = storedShowValues();
  requested.length = 0;
  const run = await steppedRun(browser, base, 'stats');
  expect(!requested.includes(mastersName), `the 320 x 240 page fetched ${mastersName}`);
  for (const [part, frames] of Object.entries(stored.frames)) {
    const match = new RegExp(`^${part}: (\\d+) frames`, 'm').exec(run.log);
    expect(match, `no line for ${part} in the page:\n${run.log}`);
    expect(Number(match[1]) === frames, `${part} has ${match[1]} frames, expected ${frames}`);
  }
  expect(digestOf(run.log) === stored.digest, `digest ${digestOf(run.log)}, expected ${stored.digest}\n${run.log}`);
  expect(run.title === run.log.trim().split('\n').pop(), `the title is not the show's line: ${run.title}`);
  expect(run.console.includes(run.title), 'the show line is not on the console');
  measured.push(...run.log.trim().split('\n'));
  if (run.warmUpMs !== null && run.warmUpMs !== undefined) measured.push(`warm-up before the show ${run.warmUpMs.toFixed(0)} ms`);
});

// The display forms: the same pictures and display memory as the native program's.
for (const form of ['16', 'planar']) {
  check(`?stats&display=${form}: the native digest of that form`, async (browser, base) => {
    const native = runNative(moduleBytes, ['--display', form]);
    expect(native.status === 0, `native --display ${form} failed: ${native.stderr}`);
    const run = await steppedRun(browser, base, `stats&display=${form}`);
    expect(digestOf(run.log) === digestOf(native.stdout),
           `digest ${digestOf(run.log)}, native ${digestOf(native.stdout)}`);
  });
}

// A finer grid on the page (one thread): the stored digest of the native show at 640 x 480.
check('?stats&resolution=640x480: the stored digest of that grid', async (browser, base) => {
  const table = fs.readFileSync(path.join(sourceDir, 'tests/resolution_digests.cmake'), 'utf8');
  const stored = /"640x480\|([0-9a-f]+)"/.exec(table)[1];
  const run = await steppedRun(browser, base, 'stats&resolution=640x480');
  expect(digestOf(run.log) === stored, `digest ${digestOf(run.log)}, stored ${stored}\n${run.log}`);
});

// A wider picture on the page: the stored digest of the native show at 16:9 on the grid of 1.
check('?stats&aspect=16:9: the stored digest of the 424 x 240 picture', async (browser, base) => {
  const table = fs.readFileSync(path.join(sourceDir, 'tests/resolution_digests.cmake'), 'utf8');
  const stored = /"424x240\|([0-9a-f]+)"/.exec(table)[1];
  const run = await steppedRun(browser, base, 'stats&aspect=16:9');
  expect(digestOf(run.log) === stored, `digest ${digestOf(run.log)}, stored ${stored}\n${run.log}`);
});

// The finer grid's pictures missing or not the page's own: the show does not start, and the page
// says why (what the page could not fetch, and what the program found).
const badMasters = [
  { folder: 'no-masters', lines: [`glimmora: the page could not fetch ${mastersName}: HTTP 404`,
                                  `glimmora: the show at 640 x 480 draws its pictures from ${mastersName} beside the page, and the page has none`] },
  { folder: 'stale-masters', lines: [`glimmora: ${mastersName} beside the page is not the one built with it`] },
];
for (const bad of badMasters) {
  check(`?resolution=640x480 from /${bad.folder}/: the page says what is wrong with the finer pictures`, async (browser, base) => {
    const run = await steppedRun(browser, `${base}/${bad.folder}`, 'stats&resolution=640x480');
    const page = run.message;
    expect(run.exitCode === 1, `exit code ${run.exitCode}, expected 1`);
    for (const line of bad.lines) expect(page.includes(line), `the page says "${page}", expected "${line}"`);
  });
}

// A grid the page cannot draw at the display's rate: it says so, and the show plays on.
check('real time at ?resolution=3840x2880: the page says the grid is too slow to keep up', async (browser, base) => {
  const page = await browser.newPage();
  const console = [];
  page.on('console', message => console.push(message.text()));
  await page.setViewport({ width: 800, height: 600 });
  await page.evaluateOnNewDocument(() => { delete window.AudioContext; });
  await page.goto(`${base}/index.html?resolution=3840x2880`);
  await page.click('#panel');
  await waitFor('the note that 3840 x 2880 is too slow',
                () => console.some(line => line.startsWith('3840 x 2880 is too slow to keep up here')), 60000);
  const note = await page.evaluate(() => document.getElementById('note').textContent);
  expect(/too slow to keep up/.test(note), `the page does not show the note: ${note}`);
  expect(await pageState(page) === 'playing', 'the show does not play on');
  await page.keyboard.press('Escape');
  await waitFor('the end after Escape', async () => (await pageState(page)) === 'ended', 10000);
  await page.close();
});

// With Web Audio the clock follows the heard music; a browser without it gets the silent clock.
const clocks = [
  { what: 'with Web Audio', sound: 'running', hide: false },
  { what: 'without Web Audio', sound: 'silent', hide: true },
];
for (const clock of clocks) {
  check(`real time ${clock.what}: a moving picture after the click, F fullscreen, Space pauses, Escape ends, it plays again`,
        async (browser, base) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    if (clock.hide) await page.evaluateOnNewDocument(() => { delete window.AudioContext; });
    await page.goto(`${base}/index.html`);
    expect(await pageState(page) === 'start', 'the page does not open on its start screen');
    expect((await canvasSample(page)).lit === 0, 'the canvas is not black before the start');

    await page.click('#panel');
    const visibleMs = await waitFor('a picture that is not black', async () => (await canvasSample(page)).lit > 0, 2000);
    const firstPictureMs = await page.evaluate(() => window.glimmora.firstPictureMs);
    measured.push(`first picture ${firstPictureMs.toFixed(0)} ms after the click ${clock.what}, not black after ${visibleMs} ms`);
    expect(await distinctPictures(page, 4, 300) === 4, 'the picture does not keep changing');
    const sound = await page.evaluate(() => window.glimmora.sound());
    expect(sound === clock.sound, `the music plays ${sound}, expected ${clock.sound}`);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    expect(JSON.stringify(box) === JSON.stringify([0, 0, 800, 600]), `the picture is not in the 4:3 area: ${box}`);

    await page.keyboard.press('f');
    await waitFor('fullscreen after F', () => page.evaluate(() => document.fullscreenElement !== null), 2000);
    await page.keyboard.press('f');
    await waitFor('a window again after F', () => page.evaluate(() => document.fullscreenElement === null), 2000);

    await page.keyboard.press(' ');
    await sleep(200);
    expect(await distinctPictures(page, 3, 250) === 1, 'the picture still changes while paused');
    await page.keyboard.press(' ');
    expect(await distinctPictures(page, 3, 250) === 3, 'the picture does not change again after the pause');

    await page.keyboard.press('Escape');
    await waitFor('the end after Escape', async () => (await pageState(page)) === 'ended', 2000);
    expect(await page.evaluate(() => window.glimmora.exitCode) === 0, 'Escape did not end the show with code 0');
    const offer = await page.evaluate(() => document.getElementById('action').textContent);
    expect(/play it again/.test(offer), `the page does not offer to play again: ${offer}`);

    const before = await page.evaluate(() => window.glimmora.pictures);
    await page.click('#panel');
    await waitFor('pictures of the second run', async () => (await page.evaluate(() => window.glimmora.pictures)) > 10, 2000);
    expect(before > 0 && await pageState(page) === 'playing', 'the show did not play again');
    await page.keyboard.press('Escape');
    await waitFor('the end of the second run', async () => (await pageState(page)) === 'ended', 2000);
    await page.close();
  });
}

// The viewer by touch and keys: a tap shows the control bar, its buttons pause and end the show,
// its position bar jumps, it hides after 2 s; a double tap toggles fullscreen; the pause mark
// carries the time; m, Up and Down set the volume, i shows the position line, Home and End jump.
check('touch and keys: the control bar, the pause mark, the position bar, double tap, volume, Home/End, q',
      async (browser, base) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, hasTouch: true });
  await page.goto(`${base}/index.html`);
  await page.touchscreen.tap(400, 300);
  await waitFor('pictures after the tap on the start screen',
                async () => (await page.evaluate(() => window.glimmora.pictures)) > 10, 3000);
  const shown = id => page.evaluate(name => !document.getElementById(name).hidden, id);
  const centreOf = selector => page.evaluate(name => {
    const r = document.querySelector(name).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2, r.left, r.width];
  }, selector);
  const tapOn = async selector => { const [x, y] = await centreOf(selector); await page.touchscreen.tap(x, y); };
  const status = () => page.evaluate(() => window.glimmoraPage.show().viewerStatus);
  const note = () => page.evaluate(() => document.getElementById('note').textContent);
  // The volume at the top right, as the window shows it.
  const volume = () => page.evaluate(() => document.getElementById('volume').textContent);

  expect(!(await shown('bar')), 'the control bar shows before any tap');
  await page.touchscreen.tap(400, 200);
  await waitFor('the bar after a tap', () => shown('bar'), 1000);
  await tapOn('#bar [data-act="pause"]');
  await waitFor('the pause mark after the pause button', () => shown('pause-mark'), 1000);
  const mark = await page.evaluate(() => document.getElementById('pause-mark').textContent);
  expect(/^paused {2}\d+:\d\d \/ 2:55$/.test(mark), `the pause mark reads "${mark}"`);
  expect(await page.evaluate(() => window.glimmoraPage.show().clock.pausedAt !== null), 'the pause button did not pause');
  await tapOn('#bar [data-act="pause"]');
  await waitFor('the mark gone after play', async () => !(await shown('pause-mark')), 1000);

  // The bar shows the time and names the parts at their first positions, as the window's does.
  const barTime = await page.evaluate(() => document.getElementById('time').textContent);
  expect(/^\d+:\d\d \/ 2:55$/.test(barTime), `the bar's time reads "${barTime}"`);
  const parts = await page.evaluate(() => [...document.querySelectorAll('#track .part')].map(
    label => `${label.textContent}@${label.dataset.first}`).join(' '));
  expect(parts === 'opening@0 flight@6 interference@15 finale@19', `the bar's parts: "${parts}"`);
  const [, y, left, width] = await centreOf('#track');
  const last = (await status()).last;
  expect(last === 27, `the position bar ends at position ${last}, expected 27 (the finale's last)`);
  await page.touchscreen.tap(left + width * 20.5 / (last + 1), y);
  await waitFor('position 20 after a tap on the position bar', async () => (await status()).position === 20, 15000);
  await sleep(2300);
  expect(!(await shown('bar')), 'the bar does not hide 2 s after the last tap');

  await page.touchscreen.tap(400, 200);
  await sleep(120);
  await page.touchscreen.tap(400, 200);
  await waitFor('fullscreen after a double tap', () => page.evaluate(() => document.fullscreenElement !== null), 2000);
  await sleep(500);
  await page.touchscreen.tap(400, 200);
  await sleep(120);
  await page.touchscreen.tap(400, 200);
  await waitFor('a window after a second double tap', () => page.evaluate(() => document.fullscreenElement === null),
                2000);

  for (const [key, text] of [['ArrowDown', 'volume 90%'], ['m', 'muted'], ['m', 'volume 90%'], ['ArrowUp', 'volume 100%']]) {
    await page.keyboard.press(key);
    await waitFor(`"${text}" after ${key}`, async () => (await volume()) === text, 2000);
  }
  await page.keyboard.press('i');
  await waitFor('the position line after i', async () => /position \d+ row \d+ {2}\d+:\d\d \/ 2:55/.test(await note()), 2000);
  await page.keyboard.press('End');
  await waitFor('position 27 after End', async () => (await status()).position === 27, 15000);
  await page.keyboard.press('Home');
  await waitFor('position 0 after Home', async () => (await status()).position === 0, 15000);

  // The overlay keeps to the canvas when the page changes size (the largest 4:3 area moves), also
  // while paused, when nothing else it shows changes.
  await waitFor('the bar hidden', async () => !(await shown('bar')), 3000);
  await page.keyboard.press(' ');
  await waitFor('the pause mark', () => shown('pause-mark'), 1000);
  await page.setViewport({ width: 1000, height: 600, hasTouch: true });
  await waitFor('the overlay on the canvas after a resize', () => page.evaluate(() => {
    const box = id => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(); };
    return box('screen') === '100,0,800,600' && box('viewer') === box('screen');
  }), 500);
  await page.keyboard.press(' ');

  await page.touchscreen.tap(400, 200);
  await waitFor('the bar before exit', () => shown('bar'), 1000);
  await tapOn('#bar [data-act="exit"]');
  await waitFor('the end after the exit button', async () => (await pageState(page)) === 'ended', 3000);
  expect(await page.evaluate(() => window.glimmora.exitCode) === 0, 'the exit button did not end the show with code 0');
  await page.touchscreen.tap(400, 300);
  await waitFor('pictures of a second run', async () => (await pageState(page)) === 'playing' &&
                (await page.evaluate(() => window.glimmora.pictures)) > 10, 3000);
  await page.keyboard.press('q');
  await waitFor('the end after q', async () => (await pageState(page)) === 'ended', 3000);
  expect(await page.evaluate(() => window.glimmora.exitCode) === 0, 'q did not end the show with code 0');
  const hints = await page.evaluate(() => document.getElementById('panel').textContent);
  for (const control of ['Escape', 'Space', 'fullscreen', 'M mutes', 'volume', 'Home', 'End', 'tap', 'double tap'])
    expect(hints.includes(control), `the page's hints do not name "${control}"`);
  await page.close();
});

// The show reads keys only as it draws, and draws nothing while paused: Escape must still end it.
check('real time: Escape while paused ends the show', async (browser, base) => {
  const page = await browser.newPage();
  await page.goto(`${base}/index.html`);
  await page.click('#panel');
  await waitFor('a picture that is not black', async () => (await canvasSample(page)).lit > 0, 2000);
  await page.keyboard.press(' ');
  await sleep(300);
  expect(await distinctPictures(page, 2, 200) === 1, 'the picture still changes while paused');
  await page.keyboard.press('Escape');
  await waitFor('the end after Escape while paused', async () => (await pageState(page)) === 'ended', 2000);
  expect(await page.evaluate(() => window.glimmora.exitCode) === 0, 'Escape did not end the show with code 0');
  await page.close();
});

// At 320 x 240, on a machine that keeps up, the page says nothing of its speed (it never advises a
// picture smaller than the smallest); after Escape the end screen's text is legible over the last
// picture: the picture dimmed under it, the text large and bright (WCAG's contrast of 4.5 at least
// over a white picture).
check('real time: no speed note at 320 x 240, and a readable end screen', async (browser, base) => {
  const page = await browser.newPage();
  const console = [];
  page.on('console', message => console.push(message.text()));
  await page.goto(`${base}/index.html`);
  await page.click('#panel');
  await waitFor('a picture that is not black', async () => (await canvasSample(page)).lit > 0, 2000);
  await sleep(2500);  // more than the second of frames the note is judged on
  const speed = console.filter(line => /too slow|frames are missed|keeps up/.test(line));
  expect(speed.length === 0, `a speed note at 320 x 240: ${speed.join(' | ')}`);
  expect((await page.evaluate(() => document.getElementById('note').textContent)) === '', 'the note shows text');
  await page.keyboard.press('Escape');
  await waitFor('the end after Escape', async () => (await pageState(page)) === 'ended', 5000);
  expect((await canvasSample(page)).lit > 0, 'the last picture is gone from under the end screen');
  const look = await page.evaluate(() => {
    const panel = getComputedStyle(document.getElementById('panel'));
    const action = getComputedStyle(document.getElementById('action'));
    return { background: panel.backgroundColor, colour: action.color, size: parseFloat(action.fontSize),
             text: document.getElementById('action').textContent };
  });
  const channels = text => (text.match(/[0-9.]+/g) || []).map(Number);
  const [br, bg, bb, alpha = 1] = channels(look.background);
  const [tr, tg, tb] = channels(look.colour);
  const linear = c => { const v = c / 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  const luminance = (r, g, b) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  // The scrim over the brightest picture there can be.
  const over = c => c * alpha + 255 * (1 - alpha);
  const contrast = (luminance(tr, tg, tb) + 0.05) / (luminance(over(br), over(bg), over(bb)) + 0.05);
  expect(/has ended/.test(look.text), `the end screen says "${look.text}"`);
  expect(look.size >= 18, `the end screen's text is ${look.size} px`);
  expect(contrast >= 4.5, `the end screen's contrast over a white picture is ${contrast.toFixed(2)} ` +
                          `(${look.colour} on ${look.background})`);
  await page.close();
});

// The show moves by ticks of 1/60 s: on a display faster than that, the page draws a new picture
// only when a tick is heard and shows the last one again in between. The faster displays are
// animation frames on a timer of their rate (headless Chromium draws at 60); every picture put
// into the canvas is counted, and how many of them differ from the one before.
const displays = [
  { hz: 60, simulated: false, drawn: [50, 66] },
  { hz: 120, simulated: true, drawn: [50, 66] },
  { hz: 144, simulated: true, drawn: [50, 66] },
];
for (const display of displays) {
  check(`real time at ${display.hz} Hz: a new picture on each tick, not on each refresh`, async (browser, base) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((hz, simulated) => {
      if (simulated) {
        const period = 1000 / hz;
        let callbacks = [], timer = null, due = 0, lastId = 0;
        window.requestAnimationFrame = callback => {
          callbacks.push([++lastId, callback]);
          if (timer === null) {
            const now = performance.now();
            due = Math.max(due + period, now);
            timer = setTimeout(() => {
              timer = null;
              const run = callbacks;
              callbacks = [];
              const time = performance.now();
              for (const [, f] of run) f(time);
            }, due - now);
          }
          return lastId;
        };
        window.cancelAnimationFrame = id => { callbacks = callbacks.filter(([i]) => i !== id); };
      }
      const counts = { presented: 0, changed: 0, last: null };
      window.pictureCounts = counts;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.length / 4);
        let hash = 2166136261;
        for (let i = 0; i < words.length; i += 3) hash = Math.imul(hash ^ words[i], 16777619) >>> 0;
        ++counts.presented;
        if (hash !== counts.last) ++counts.changed;
        counts.last = hash;
        return put.call(this, image, ...rest);
      };
    }, display.hz, display.simulated);
    await page.goto(`${base}/index.html`);
    await page.click('#panel');
    await waitFor('a picture that is not black', async () => (await canvasSample(page)).lit > 0, 2000);
    // Past the opening's fade from black (pictures that differ from the one before only now and then).
    await sleep(2500);
    const counts = () => page.evaluate(() => ({ ...window.pictureCounts, at: performance.now() }));
    const before = await counts();
    await sleep(2000);
    const after = await counts();
    const seconds = (after.at - before.at) / 1000;
    const presented = (after.presented - before.presented) / seconds;
    const changed = (after.changed - before.changed) / seconds;
    measured.push(`at ${display.hz} Hz: ${presented.toFixed(1)} pictures a second, ${changed.toFixed(1)} of them new`);
    expect(presented > display.hz * 0.8, `only ${presented.toFixed(1)} pictures a second at ${display.hz} Hz`);
    expect(changed >= display.drawn[0] && changed <= display.drawn[1],
           `${changed.toFixed(1)} new pictures a second at ${display.hz} Hz, expected one a tick (about 60)`);
    await page.keyboard.press('Escape');
    await waitFor('the end after Escape', async () => (await pageState(page)) === 'ended', 2000);
    await page.close();
  });
}

// A module that cannot be played: the kit's message of the native program, on the page.
// A module the page cannot fetch is named as asked for, with the HTTP status.
const badModules = [
  { name: 'missing.xm', bytes: null, what: 'a missing module',
    lines: ['glimmora: the page could not fetch the music module missing.xm: HTTP 404',
            'glimmora: the music module missing.xm (/missing.xm): there is no such file'] },
  { name: 'broken.xm', bytes: brokenModule, what: 'a broken module', lines: ['glimmora: the music module broken.xm (/broken.xm)'] },
];
for (const bad of badModules) {
  check(`${bad.what}: the kit's message on the page`, async (browser, base) => {
    const expected = kitMessageOf(runNative(bad.bytes, []).stderr);
    expect(expected, `the native program gave no kit message for ${bad.what}`);
    const page = await browser.newPage();
    await page.goto(`${base}/index.html?module=${bad.name}`);
    await page.click('#panel');
    await waitFor('the failed state', async () => (await pageState(page)) === 'failed', 5000);
    const shown = await page.evaluate(() => document.getElementById('message').textContent);
    expect(shown.includes(expected), `the page says "${shown}", expected "${expected}"`);
    for (const line of bad.lines) expect(shown.includes(line), `the page says "${shown}", expected "${line}"`);
    expect(await page.evaluate(() => window.glimmora.exitCode) !== 0, 'exit code 0');
    await page.close();
  });
}

// A module name that is not a plain file name beside the page (/show/), in any decoded form, is
// refused before anything is fetched, named as given (control characters escaped): nothing of
// secret.xm (outside the folder, open to every origin) is ever asked for.
const refusedModules = other => [
  { query: '../secret.xm', shown: '../secret.xm' },
  { query: '/secret.xm', shown: '/secret.xm' },
  { query: '%2e%2e%2fsecret.xm', shown: '../secret.xm' },
  { query: '%252e%252e%252fsecret.xm', shown: '%2e%2e%2fsecret.xm' },   // a server decoding once more
  { query: '..%5csecret.xm', shown: '..\\secret.xm' },
  { query: `${other}/secret.xm`, shown: `${other}/secret.xm` },
  { query: `//${other.replace(/^http:\/\//, '')}/secret.xm`, shown: `//${other.replace(/^http:\/\//, '')}/secret.xm` },
  { query: 'data:application/octet-stream;base64,RXh0ZW5kZWQ=', shown: 'data:application/octet-stream;base64,RXh0ZW5kZWQ=' },
  { query: '..', shown: '..' },
  { query: 'sub%2Fsonora.xm', shown: 'sub/sonora.xm' },
  { query: '%1b%5b2J.xm', shown: '\\x1B[2J.xm' },
];
// A bad ?resolution= or ?aspect= fetches nothing either, not even the masters of the finer grids.
const refusedResolutions = [
  { query: '', shown: '' },
  { query: '100x100', shown: '100x100' },
  { query: '640x480x', shown: '640x480x' },
  { query: '640x480%0a', shown: '640x480\\n' },
  { query: '426x240', shown: '426x240' },   // 240 lines, but no aspect's width
  { query: '1920x1080', shown: '1920x1080' },
];
const refusedAspects = [
  { query: '5:4', shown: '5:4' },
  { query: '16:9%0a', shown: '16:9\\n' },
];
check('a refused ?module=, ?resolution= or ?aspect=: named, nothing fetched, exit code 2', async (browser, base) => {
  const other = base.replace('127.0.0.1', 'localhost');
  const cases = [...refusedModules(other).map(c => ({ ...c, key: 'module' })),
                 ...refusedResolutions.map(c => ({ ...c, key: 'resolution' })),
                 ...refusedAspects.map(c => ({ ...c, key: 'aspect' }))];
  for (const c of cases) {
    requested.length = 0;
    const page = await browser.newPage();
    await page.goto(`${base}/show/index.html?${c.key}=${c.query}`);
    await waitFor(`the failed state for ?${c.key}=${c.query}`, async () => (await pageState(page)) === 'failed', 3000);
    await sleep(200);
    const errors = await page.evaluate(() => window.glimmora.errors);
    const exitCode = await page.evaluate(() => window.glimmora.exitCode);
    await page.close();
    expect(exitCode === 2, `?${c.key}=${c.query}: exit code ${exitCode}`);
    expect(errors.length === 1 && !errors[0].includes('\n') && errors[0].includes(`"${c.shown}"`),
           `?${c.key}=${c.query}: the page says ${JSON.stringify(errors)}, expected one line naming "${c.shown}"`);
    const fetched = requested.filter(name => !/^show\/(index\.html|page\.js|viewer\.js|glimmora\.js|favicon\.ico)$/.test(name));
    expect(fetched.length === 0, `?${c.key}=${c.query}: the page fetched ${fetched.join(', ')}`);
  }
});

// A module over the program's 64 MiB is refused from its Content-Length, or once that much has
// streamed in without one: never read whole (the server stops sending when the page lets go).
for (const [name, size] of [['huge.xm', '104857600 bytes'], ['endless.xm', 'more than 67108864 bytes']]) {
  check(`?module=${name} of 100 MiB: refused before it is read whole`, async (browser, base) => {
    const page = await browser.newPage();
    await page.goto(`${base}/show/index.html?module=${name}`);
    await page.click('#panel');
    await waitFor('the failed state', async () => (await pageState(page)) === 'failed', 20000);
    const shown = await page.evaluate(() => document.getElementById('message').textContent);
    await page.close();
    const line = `glimmora: the page could not fetch the music module ${name}: HTTP 200, but it is larger than 64 MiB (${size})`;
    expect(shown.includes(line), `the page says "${shown}", expected "${line}"`);
    await waitFor('the server to see the page let go', () => large.closed, 5000);
    expect(large.sent < 100 * 1024 * 1024, `the page read all ${large.sent} bytes`);
  });
}

// ---- Run -----------------------------------------------------------------------------------------
const server = await startServer();
const base = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-chromium-'));
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');   // Chromium will not start as root without it
if (process.env.GLIMMORA_CHROMIUM_FLAGS) flags.push(...process.env.GLIMMORA_CHROMIUM_FLAGS.split(' '));
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags,
                                         ignoreDefaultArgs: ['--enable-automation'], userDataDir: profile });
let failures = 0;
const only = process.env.GLIMMORA_WEB_TEST;
for (const { name, run } of checks) {
  if (only && !name.includes(only)) continue;
  const start = Date.now();
  try {
    await run(browser, base);
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
for (const line of measured) console.log(`measured: ${line}`);
process.exit(failures === 0 ? 0 : 1);
