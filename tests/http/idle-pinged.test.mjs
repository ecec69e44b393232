// A page's ping every 25 seconds keeps the process alive past the idle limit.
// This waits for real time; CTest runs it beside the other files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost } from '../support/host.mjs';

test('an instance pinged every 25 seconds is still serving after 230 seconds', { timeout: 300000 }, async () => {
  const host = await startHost();
  try {
    const ping = setInterval(() => { fetch('http://127.0.0.1:47811/ping').catch(() => {}); }, 25000);
    await new Promise((r) => setTimeout(r, 230000));
    clearInterval(ping);
    assert.equal(host.proc.exitCode, null);
    assert.equal((await fetch('http://127.0.0.1:47811/ping')).status, 204);
  } finally {
    await host.stop();
  }
});
