// The server's event loops follow the cores the process may run on, not the
// machine's count: a container or `taskset` that narrows them gets fewer loops.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startHost, underWine, threadCount } from '../support/host.mjs';

// The cores this test may use, from the kernel's list ("0-3,8,10-11").
function allowedCores() {
  const list = /^Cpus_allowed_list:\s*(\S+)/m.exec(readFileSync('/proc/self/status', 'utf8'))[1];
  return list.split(',').flatMap((part) => {
    const [a, b = a] = part.split('-').map(Number);
    return Array.from({ length: b - a + 1 }, (_, i) => a + i);
  });
}

test('a loop for every three usable cores, at least one, beside the accepting thread and the watchdog', {
  skip: underWine ? 'affinity and threads are read from /proc' : false,
}, async (t) => {
  const cores = allowedCores();
  const sizes = [...new Set([1, 2, 3, 6, 7, cores.length])].filter((n) => n <= cores.length);
  for (const n of sizes) {
    const host = await startHost({ wrap: ['taskset', '-c', cores.slice(0, n).join(',')] });
    try {
      // At rest: no relay call has started a call thread.
      assert.equal(threadCount(host.proc.pid), Math.max(1, Math.floor(n / 3)) + 2, `${n} usable cores`);
      const page = await fetch(`${host.url}app.js`);
      assert.equal(page.status, 200);
      await page.arrayBuffer();
    } finally {
      await host.stop();
    }
  }
  t.diagnostic(`core counts tried: ${sizes.join(', ')}`);
});
