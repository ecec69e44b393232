// The real window: under Xvfb, the executable started without TL_NOOPEN opens
// chromium in app mode with the program's own profile folder, and the window
// shows the home page with the web drawn. The screenshot is kept as
// artifacts/window-home.png at the repository root (not committed).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { startHost, root, removeTree } from '../support/host.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts Xvfb on a free display with its screen kept as an XWD file in
// `fbdir`, so that no X tool is needed to read it; resolves with {display, stop()}.
function xvfb(fbdir) {
  return new Promise((resolve, reject) => {
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-fbdir', fbdir, '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    proc.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, stop: () => { proc.kill('SIGTERM'); } });
    });
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// The screen as {width, height, rgb} from Xvfb's XWD framebuffer file.
function screen(fbdir) {
  const b = readFileSync(join(fbdir, 'Xvfb_screen0'));
  const h = (i) => b.readUInt32BE(i * 4);
  const [size, width, height, lsb, bpp, stride, ncolors] = [h(0), h(4), h(5), h(7) === 0, h(11), h(12), h(19)];
  assert.equal(bpp, 32, 'a 24-bit screen in 32-bit pixels');
  const base = size + ncolors * 12, rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = base + y * stride + x * 4, d = (y * width + x) * 3;
      if (lsb) { rgb[d] = b[o + 2]; rgb[d + 1] = b[o + 1]; rgb[d + 2] = b[o]; } else { rgb[d] = b[o + 1]; rgb[d + 1] = b[o + 2]; rgb[d + 2] = b[o + 3]; }
    }
  }
  return { width, height, rgb };
}

// An RGB PNG of the screen, for the CI artefact.
function png({ width, height, rgb }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => { let c = n; for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
  const crc = (buf) => { let c = 0xffffffff; for (const v of buf) c = crcTable[(c ^ v) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, data) => {
    const td = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4); ihdr[8] = 8; ihdr[9] = 2;
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Pixels of the web's colours on the screen.
function colours({ rgb }) {
  const count = (r, g, b, tol) => {
    let n = 0;
    for (let i = 0; i < rgb.length; i += 3) if (Math.abs(rgb[i] - r) <= tol && Math.abs(rgb[i + 1] - g) <= tol && Math.abs(rgb[i + 2] - b) <= tol) n++;
    return n;
  };
  return {
    frame: count(0x10, 0x14, 0x18, 2), page: count(0x14, 0x18, 0x1c, 1),
    proven: count(0x62, 0xc2, 0x9a, 10), theory: count(0xe8, 0xb0, 0x4b, 10), provenFalse: count(0x93, 0xa1, 0xb5, 10),
    // Thread red at 0.42 over the frame: only the canvas's unlit edges have it.
    threads: count(98, 42, 38, 8),
  };
}
const drawn = (c) => c.frame > 100000 && c.page > 10000 && c.proven > 20 && c.theory > 20 && c.provenFalse > 20 && c.threads > 200;

// The names of the display's windows, when xwininfo is at hand.
function windowNames(display) {
  try {
    const tree = execFileSync('xwininfo', ['-root', '-tree', '-display', display], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return [...tree.matchAll(/0x[0-9a-f]+ "([^"]*)"/g)].map((m) => m[1]);
  } catch { return null; }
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

  const fb = join(dir, 'fb');
  mkdirSync(fb);
  const x = await xvfb(fb);
  const env = {
    TL_NOOPEN: undefined, DISPLAY: x.display, PATH: `${bin}:/usr/bin:/bin`, HOME: dir, XDG_DATA_HOME: data,
    XDG_CONFIG_HOME: join(dir, 'config'), XDG_CACHE_HOME: join(dir, 'cache'),
  };
  const host = await startHost({ env });
  let browserPid;
  try {
    // Wait until the screen shows the web, then a moment more for it to settle.
    let seen = colours(screen(fb));
    for (let i = 0; i < 300 && !drawn(seen); i++) {
      await sleep(200);
      seen = colours(screen(fb));
    }
    browserPid = existsSync(join(dir, 'pid')) ? Number(readFileSync(join(dir, 'pid'), 'utf8')) : undefined;
    await sleep(1000);
    const shot = screen(fb);
    mkdirSync(join(root, 'artifacts'), { recursive: true });
    writeFileSync(join(root, 'artifacts', 'window-home.png'), png(shot));
    seen = colours(shot);
    assert.ok(drawn(seen), `the window shows the web: ${JSON.stringify(seen)}`);

    const args = readFileSync(join(dir, 'args'), 'utf8').trim().split('\n');
    assert.ok(args.includes('--app=http://127.0.0.1:47811/threadloom/'), args.join(' '));
    assert.ok(args.includes(`--user-data-dir=${join(data, 'Threadloom')}`), args.join(' '));
    assert.ok(!args.includes('--no-sandbox'), 'the program itself does not turn the sandbox off');
    assert.ok(existsSync(join(data, 'Threadloom')), 'the browser made the profile folder');
    const names = windowNames(x.display);
    if (names) assert.ok(names.some((n) => n.startsWith('Threadloom: the web of every conspiracy theory')), `a window with the page's title: ${names.filter(Boolean)}`);
  } finally {
    await host.stop();
    if (browserPid) { try { process.kill(browserPid, 'SIGTERM'); } catch {} }
    await sleep(500);
    x.stop();
    removeTree(dir);
  }
});
