#!/usr/bin/env node
// What a reader's first visit of home costs the server in CPU time, side by
// side for builds in one run: each round starts every build in turn, opens
// home in a fresh browser context (nothing stored) at 1280 x 800, waits for
// the web to be drawn and half a second more, and takes the run time of all
// the server's threads (from /proc, Linux only) from its first answer to
// then, with the number of requests the page made. The voice widget's script
// is served empty, so no relay call reaches for a voice service that is not
// there. Not a test: run it by hand, from the repository root, in a network
// namespace of its own (the port is fixed):
//
//   tests/support/isolated node bench/static/visit-cpu.mjs [rounds] <threadloom> [<other threadloom>...]
import { resolve } from 'node:path';
import { launchBrowser, startHost, runTimeNs, PAGE } from '../../tests/support/host.mjs';

const args = process.argv.slice(2);
const rounds = /^\d+$/.test(args[0] || '') ? Number(args.shift()) : 9;
const bins = args.map((b) => resolve(b));
if (!bins.length) { console.error('usage: visit-cpu.mjs [rounds] <threadloom> [<other threadloom>...]'); process.exit(2); }

async function visit(browser, bin) {
  process.env.TL_BIN = bin; // read by startHost
  const host = await startHost();
  try {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await ctx.newPage();
    await page.route('**/sayalong/sayalong.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
    let requests = 0;
    page.on('request', (r) => { if (!r.url().endsWith('/sayalong/sayalong.js')) requests++; });
    const before = runTimeNs(host.proc.pid);
    await page.goto(PAGE + '#/');
    await page.waitForFunction(() => performance.getEntriesByName('web drawn').length > 0, null, { timeout: 60000 });
    await page.waitForTimeout(500);
    const cpuMs = (runTimeNs(host.proc.pid) - before) / 1e6;
    await ctx.close();
    return { cpuMs, requests };
  } finally {
    await host.stop();
  }
}

const browser = await launchBrowser();
const seen = bins.map(() => []);
try {
  for (let r = 0; r < rounds; r++) {
    // The order turns from round to round, so a slow spell falls on all alike.
    for (let k = 0; k < bins.length; k++) {
      const i = (k + r) % bins.length;
      seen[i].push(await visit(browser, bins[i]));
    }
  }
} finally {
  await browser.close();
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
console.log(`first visit of home, ${rounds} rounds: the server's CPU time, median (lowest-highest), and the page's requests`);
bins.forEach((bin, i) => {
  const ms = seen[i].map((v) => v.cpuMs);
  console.log(`${bin}: ${median(ms).toFixed(2)} ms (${Math.min(...ms).toFixed(2)}-${Math.max(...ms).toFixed(2)}), ${median(seen[i].map((v) => v.requests))} requests`);
});
