// The voice cache trusts only a folder of the user's own: a shared folder
// another account prepared is refused and nothing in it is touched, what is
// not a regular file in the cache is a miss answered at once, and two live
// instances that share a cache folder lose none of each other's clips.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  chmodSync, existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, statSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, underWine, removeTree, ORIGIN, threadCount } from '../support/host.mjs';
import { startFakeVoice, hostCache, clipKey, clipPath } from '../support/fake-voice.mjs';

const RELAY = `${ORIGIN}/sayalong/`;
const linuxOnly = { skip: underWine ? 'links, FIFOs, owners and namespaces are POSIX matters' : false };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function speak(text) {
  return fetch(`${RELAY}sayalong-tts.php`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ text, lang: 'en', voice: 'corvel' }),
  });
}

// Every file below `dir`, relative to it, with its size.
function listing(dir) {
  const out = [];
  const walk = (at, rel) => {
    for (const name of readdirSync(at)) {
      const p = join(at, name);
      const st = lstatSync(p);
      if (st.isDirectory()) walk(p, `${rel}${name}/`);
      else out.push(`${rel}${name} ${st.size}`);
    }
  };
  walk(dir, '');
  return out.sort();
}

test('a shared folder that another account prepared is refused, and nothing in it is read or removed', linuxOnly, async () => {
  const base = mkdtempSync(join(tmpdir(), 'tl-shared-'));
  const tmp = join(base, 'tmp');
  const victim = join(base, 'victim');
  mkdirSync(victim);
  writeFileSync(join(victim, 'precious-1'), 'one');
  writeFileSync(join(victim, 'precious-2'), 'two');
  // Both the shared name and the user's own name, taken first by another
  // account: as root the folders are given away, otherwise they are left
  // open to everyone, which is refused just the same.
  mkdirSync(tmp);
  const prepared = [join(tmp, 'Threadloom'), join(tmp, `threadloom-${process.getuid()}`)];
  for (const own of prepared) {
    const folder = own.endsWith('Threadloom') ? join(own, 'sayalong') : join(own, 'Threadloom', 'sayalong');
    mkdirSync(folder, { recursive: true });
    symlinkSync(victim, join(folder, '.partial'));
    writeFileSync(join(folder, 'sayalong.js'), 'window.PLANTED = 1;\n');
    if (process.getuid() === 0) execFileSync('chown', ['-R', '65534:65534', own]);
    else chmodSync(own, 0o777);
  }
  const everything = () => ({ victim: listing(victim), tmp: listing(tmp) });
  const before = everything();

  const voice = await startFakeVoice({ port: 47900 });
  // The service cannot give the script, so a cached one would be served.
  voice.setScript((r) => (r.path === 'sayalong.js' ? { status: 503, type: 'text/plain', body: 'down' } : undefined));
  const host = await startHost({
    env: { HOME: undefined, XDG_CACHE_HOME: undefined, XDG_RUNTIME_DIR: undefined, TMPDIR: tmp, TL_UPSTREAM: voice.url },
  });
  try {
    const script = await fetch(`${RELAY}sayalong.js`);
    assert.equal(script.status, 200);
    assert.doesNotMatch(await script.text(), /PLANTED/, 'the planted script is not served');
    // The relay works on without a cache.
    const clip = await speak('said once');
    assert.equal(clip.status, 200);
    assert.equal(Buffer.from(await clip.arrayBuffer()).subarray(0, 3).toString(), 'ID3');
    assert.equal((await fetch(`${RELAY}sayalong-tts.php?status=1`)).status, 200);
    assert.deepEqual(everything(), before);
  } finally {
    await host.stop();
    await voice.stop();
    removeTree(base);
  }
});

test('a FIFO or a link in the cache is a miss, answered at once', linuxOnly, async () => {
  const cache = hostCache();
  const outside = mkdtempSync(join(tmpdir(), 'tl-outside-'));
  writeFileSync(join(outside, 'script.js'), 'window.PLANTED = 1;\n');
  writeFileSync(join(outside, 'clip.mp3'), 'ID3 outside');
  const voice = await startFakeVoice({ port: 47900 });
  voice.setScript(() => ({ status: 503, type: 'text/plain', body: 'down' }));
  const key = clipKey('corvel', 'en', 'linked');
  let host;
  try {
    host = await startHost({ env: { ...cache.env, TL_UPSTREAM: voice.url } });
    const { folder } = cache;
    await fetch(`${RELAY}sayalong-tts.php`);
    const domain = new URLSearchParams(voice.requests[0].query).get('site');
    // The status request finds its key a FIFO; opening one to read waits
    // for a writer that never comes.
    mkdirSync(folder, { recursive: true });
    execFileSync('mkfifo', [join(folder, 'status.json')]);
    symlinkSync(join(outside, 'script.js'), join(folder, 'sayalong.js'));
    const clipFile = join(cache.folder, ...clipPath(domain, 'en', key).split('/'));
    mkdirSync(join(clipFile, '..'), { recursive: true });
    symlinkSync(join(outside, 'clip.mp3'), clipFile);

    const status = await fetch(`${RELAY}sayalong-tts.php?status=1`);
    assert.equal(status.status, 503);
    assert.equal(await status.text(), 'offline\n');
    const script = await fetch(`${RELAY}sayalong.js`);
    assert.equal(script.status, 200);
    assert.doesNotMatch(await script.text(), /PLANTED/);
    const clip = await fetch(`${RELAY}audio/127.0.0.1/threadloom/en/${key}.mp3`);
    assert.equal(clip.status, 404);
    assert.ok(lstatSync(join(folder, 'status.json')).isFIFO(), 'the FIFO is left as it is');
  } finally {
    if (host) await host.stop();
    await voice.stop();
    cache.remove();
    removeTree(outside);
  }
});

function threads(pid) {
  try {
    return threadCount(pid);
  } catch {
    return 0;
  }
}

test('two live instances sharing a cache folder lose none of each other\'s clips', linuxOnly, async () => {
  const voice = await startFakeVoice({ port: 47900 });
  const cache = hostCache();
  const size = 4 << 20;
  voice.setScript((r) => (r.method === 'POST' ? { type: 'audio/mpeg', size } : undefined));
  const host = await startHost({ env: { ...cache.env, TL_UPSTREAM: voice.url } });
  await fetch(`${RELAY}sayalong-tts.php`);
  const domain = new URLSearchParams(voice.requests[0].query).get('site');
  const stored = [];
  let stop = false;
  try {
    // This instance stores large clips all the time, from six speakers.
    let n = 0;
    const speakers = Array.from({ length: 6 }, async () => {
      while (!stop) {
        const text = `shared ${n++}`;
        const r = await speak(text);
        await r.arrayBuffer();
        if (r.status === 200) stored.push(text);
      }
    });
    // Another instance, in a network of its own, starts on the same folder
    // again and again; each start sweeps the folder's temporary files. Its
    // event loops start once the sweep is done.
    const own = process.getuid() === 0 ? ['unshare', '--net', '--'] : ['unshare', '--net', '--map-root-user', '--'];
    for (let round = 0; round < 40; round++) {
      const other = await startHost({ env: { ...cache.env, TL_UPSTREAM: voice.url }, waitReady: false, wrap: own });
      while (other.proc.exitCode === null && threads(other.proc.pid) < 2) await sleep(5);
      await other.stop();
    }
    stop = true;
    await Promise.all(speakers);
    assert.ok(stored.length > 0);
    const lost = stored.filter((text) => {
      const file = join(cache.folder, ...clipPath(domain, 'en', clipKey('corvel', 'en', text)).split('/'));
      return !existsSync(file) || statSync(file).size !== size;
    });
    assert.deepEqual(lost, [], `${lost.length} of ${stored.length} clips lost`);
  } finally {
    stop = true;
    await host.stop();
    await voice.stop();
    cache.remove();
  }
});
