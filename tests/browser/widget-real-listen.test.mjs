// The whole road of a spoken paragraph with real audio: the reference voice
// service (espeak-ng into lame) behind the real relay, a paragraph rested on,
// the clip made, kept by the relay and played to its end; then a second load
// with the service gone, which can only be served from the relay's cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, root } from '../support/host.mjs';
import { hostCache, clipKey } from '../support/fake-voice.mjs';
import { launch, setup, open, caption } from './fixtures/widget/harness.mjs';

const PORT = 47900;
const P1 = 'The quick brown fox jumps over the lazy dog.';

let service, clips, cache, host, browser;

async function startService() {
  const proc = spawn(process.execPath, [join(root, 'tools', 'voice-service', 'server.mjs'), '--port', String(PORT), '--dir', clips],
    { stdio: 'ignore' });
  const exited = new Promise((r) => proc.on('exit', r));
  for (let i = 0; i < 400; i++) {
    try {
      const r = await fetch(`http://127.0.0.1:${PORT}/sayalong/sayalong-tts.php?status=1`);
      if (r.ok) return { proc, exited, status: await r.json() };
    } catch { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  proc.kill();
  throw new Error('the voice service did not start');
}

before(async () => {
  clips = mkdtempSync(join(tmpdir(), 'tl-voice-clips-'));
  cache = hostCache();
  service = await startService();
  host = await startHost({ env: { ...cache.env, TL_UPSTREAM: `http://127.0.0.1:${PORT}/sayalong/` } });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await host?.stop();
  if (service && service.proc.exitCode === null) { service.proc.kill(); await service.exited; }
  cache?.remove();
  if (clips) rmSync(clips, { recursive: true, force: true });
});


async function restOnParagraph(page) {
  await page.evaluate(() => {
    localStorage.setItem('sl.listen', 'true');
    localStorage.setItem('sl.greeted', 'true');
  });
  await page.reload();
  await page.waitForSelector('#sl-css', { state: 'attached' });
  const b = await page.locator('#p1').boundingBox();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  await page.waitForFunction(() => window.__plays.length === 1 && window.__plays[0].ended, null, { timeout: 60000 });
  assert.equal(await caption(page), P1);
}

test('a rested-on paragraph is spoken by the voice service, kept by the relay, and heard again without it', async () => {
  assert.equal(service.status.ready, true, 'espeak-ng and lame are needed for the reference voice');
  const first = await setup({ browser }, { voice: null });
  await open(first.page);
  await restOnParagraph(first.page);

  // The relay kept a real MP3 under the clip path.
  const key = clipKey('corvel', 'en', P1);
  const kept = cache.files().filter((f) => f.endsWith(`/threadloom/en/${key}.mp3`));
  assert.equal(kept.length, 1, cache.files().join(', '));
  const mp3 = cache.read(kept[0].slice(kept[0].indexOf('audio/')));
  assert.ok(mp3 && mp3.length > 1000, 'a clip of some length');
  const frameSync = mp3[0] === 0xff && (mp3[1] & 0xe0) === 0xe0;
  assert.ok(frameSync || mp3.subarray(0, 3).toString('latin1') === 'ID3', 'an MP3 stream');
  await first.context.close();

  // Without the service, a fresh profile hears the same paragraph from the relay's cache.
  service.proc.kill();
  await service.exited;
  const second = await setup({ browser }, { voice: null });
  const asked = [];
  second.context.on('request', (r) => { if (r.url().includes('/sayalong/')) asked.push(`${r.method()} ${new URL(r.url()).pathname}`); });
  await open(second.page);
  await restOnParagraph(second.page);
  assert.deepEqual(asked.filter((a) => a.includes('/audio/') || a.startsWith('POST')),
    [`GET /sayalong/audio/127.0.0.1/threadloom/en/${key}.mp3`]);
  await second.context.close();
});
