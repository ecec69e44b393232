// The real window: under Xvfb, the executable started without TL_NOOPEN opens
// chromium in app mode with the program's own profile folder, and the window
// shows the home page with the web drawn. The screenshot is kept as
// artifacts/window-home.png at the repository root (not committed).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { startHost, root, removeTree } from '../support/host.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts Xvfb on a free display; resolves with {display, stop()}.
function xvfb() {
  return new Promise((resolve, reject) => {
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    proc.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, stop: () => { proc.kill('SIGTERM'); } });
    });
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// The top-level windows of the display with their names and sizes.
function windows(display) {
  try {
    const tree = execFileSync('xwininfo', ['-root', '-tree', '-display', display], { encoding: 'utf8' });
    return [...tree.matchAll(/0x[0-9a-f]+ "([^"]*)": \([^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/g)].map((m) => ({ name: m[1], w: Number(m[2]), h: Number(m[3]) }));
  } catch { return []; }
}

test('without TL_NOOPEN the program opens its home page in a chromium app window with its own profile', { timeout: 120000 }, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'tl-window-'));
  const bin = join(dir, 'bin');
  const data = join(dir, 'data');
  mkdirSync(bin);
  mkdirSync(data);
  // Chromium refuses to run as root without --no-sandbox; only this test's
  // wrapper adds it, never the program. The wrapper also notes what it was given.
  const asRoot = process.getuid && process.getuid() === 0;
  writeFileSync(join(bin, 'chromium'), `#!/bin/sh\necho $$ > "${dir}/pid"\nprintf '%s\\n' "$@" > "${dir}/args"\nexec /usr/bin/chromium ${asRoot ? '--no-sandbox ' : ''}"$@"\n`);
  chmodSync(join(bin, 'chromium'), 0o755);

  const x = await xvfb();
  const env = {
    TL_NOOPEN: undefined, DISPLAY: x.display, PATH: `${bin}:/usr/bin:/bin`, HOME: dir, XDG_DATA_HOME: data,
    XDG_CONFIG_HOME: join(dir, 'config'), XDG_CACHE_HOME: join(dir, 'cache'),
  };
  const host = await startHost({ env });
  let browserPid;
  try {
    // Wait for the window to carry the page's title, then for the web to settle.
    let win;
    for (let i = 0; i < 600 && !win; i++) {
      win = windows(x.display).find((w) => w.name.startsWith('Threadloom: the web of every conspiracy theory'));
      if (!win) await sleep(100);
    }
    browserPid = existsSync(join(dir, 'pid')) ? Number(readFileSync(join(dir, 'pid'), 'utf8')) : undefined;
    assert.ok(win, `a window with the page's title: ${JSON.stringify(windows(x.display).filter((w) => w.name))}`);
    const args = readFileSync(join(dir, 'args'), 'utf8').trim().split('\n');
    assert.ok(args.includes('--app=http://127.0.0.1:47811/threadloom/'), args.join(' '));
    assert.ok(args.includes(`--user-data-dir=${join(data, 'Threadloom')}`), args.join(' '));
    assert.ok(!args.includes('--no-sandbox'), 'the program itself does not turn the sandbox off');
    assert.ok(existsSync(join(data, 'Threadloom')), 'the browser made the profile folder');
    await sleep(2500);

    mkdirSync(join(root, 'artifacts'), { recursive: true });
    const shot = join(root, 'artifacts', 'window-home.png');
    execFileSync('import', ['-display', x.display, '-window', 'root', shot]);
    // Count the pixels of the web's colours in the shot: nodes in all three
    // status colours, thread-red lines and the frame's background.
    const raw = execFileSync('convert', [shot, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });
    const count = (r, g, b, tol = 10) => {
      let n = 0;
      for (let i = 0; i < raw.length; i += 3) if (Math.abs(raw[i] - r) <= tol && Math.abs(raw[i + 1] - g) <= tol && Math.abs(raw[i + 2] - b) <= tol) n++;
      return n;
    };
    const seen = {
      frame: count(0x10, 0x14, 0x18, 2), proven: count(0x62, 0xc2, 0x9a), theory: count(0xe8, 0xb0, 0x4b), provenFalse: count(0x93, 0xa1, 0xb5),
      page: count(0x14, 0x18, 0x1c, 1),
      // Thread red at 0.42 over the frame: only the canvas's unlit edges have it.
      threads: count(98, 42, 38, 8),
    };
    assert.ok(seen.frame > 100000, `the web's frame is on screen: ${JSON.stringify(seen)}`);
    assert.ok(seen.page > 10000, `the page background: ${JSON.stringify(seen)}`);
    for (const k of ['proven', 'theory', 'provenFalse']) assert.ok(seen[k] > 20, `${k} nodes are drawn: ${JSON.stringify(seen)}`);
    assert.ok(seen.threads > 200, `the threads are drawn: ${JSON.stringify(seen)}`);
  } finally {
    await host.stop();
    if (browserPid) { try { process.kill(browserPid, 'SIGTERM'); } catch {} }
    await sleep(500);
    x.stop();
    removeTree(dir);
  }
});
