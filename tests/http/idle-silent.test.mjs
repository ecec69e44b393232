// With nothing but wrong-Host requests the process ends by itself with exit
// code 0 once more than 200 idle seconds have been seen at a 20-second check.
// This waits for real time; CTest runs it beside the other files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost, rawRequest } from '../support/host.mjs';

test('an instance nobody speaks to ends between 200 and about 225 seconds after start', { timeout: 300000 }, async () => {
  const host = await startHost();
  // startHost's own ping stamped the clock once, at start-up.
  const started = Date.now();
  const pester = setInterval(() => {
    rawRequest('GET /ping HTTP/1.1\r\nHost: localhost:47811\r\nConnection: close\r\n\r\n', { idleMs: 200 }).catch(() => {});
  }, 10000);
  const end = await host.exited;
  clearInterval(pester);
  const seconds = (end.at - started) / 1000;
  assert.equal(end.code, 0);
  assert.ok(seconds > 200 && seconds < 226, `ended after ${seconds} s`);
});
