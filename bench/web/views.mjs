#!/usr/bin/env node
// What the long main-thread tasks of the views other than home are made of:
// one fresh browser context (the age question answered, the encyclopedia's
// shelves answered by a stand-in of 60 titles a shelf, the archive refused) at
// 1280 x 800 and a given CPU slow-down opens home, then a list, a search in
// it, another list, an entry, the Files section and a search in it, the bigger
// library, the terms, the documents and a subject's list, under a DevTools
// trace; every task of the page's main thread longer than a threshold is
// printed with the view it fell in and its parts, `depth` levels deep.
// Not a test: run it by hand, from the repository root, in a network namespace
// of its own (the port is fixed):
//
//   tests/support/isolated node bench/web/views.mjs <threadloom> [cpu rate, 4] [threshold ms, 20] [depth, 4]
//
// The trace itself slows the page down; take durations from visit.mjs.
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';
const [binArg, rateArg = '4', minArg = '20', depthArg = '4'] = process.argv.slice(2);
process.env.TL_BIN = resolve(binArg);
const { launchBrowser, PAGE } = await import('../../tests/support/host.mjs');
const rate = Number(rateArg), min = Number(minArg) * 1000, depth = Number(depthArg);
const proc = spawn(process.env.TL_BIN, [], { env: { ...process.env, TL_NOOPEN: '1' }, stdio: 'ignore' });
for (let i = 0; ; i++) { try { await fetch('http://127.0.0.1:47811/ping'); break; } catch { await new Promise((ok) => setTimeout(ok, 20)); } }
const browser = await launchBrowser();
const events = [];
const wikiPages = (cat) => Array.from({ length: 60 }, (_, i) => ({ title: `${cat} article ${i}` }));
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await ctx.addInitScript(() => localStorage.setItem('tl18', '1'));
  const page = await ctx.newPage();
  await page.route('**/sayalong/sayalong.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
  await page.route(/wikipedia\.org/, (r) => {
    const u = new URL(r.request().url());
    const cat = (u.searchParams.get('cmtitle') || '').replace(/^Category:/, '');
    const type = u.searchParams.get('cmtype');
    const l = type === 'page' ? wikiPages(cat) : [];
    r.fulfill({ contentType: 'application/json', headers: { 'access-control-allow-origin': '*' }, body: JSON.stringify({ query: { categorymembers: l } }) });
  });
  await page.route(/archive\.org/, (r) => r.abort());
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  cdp.on('Tracing.dataCollected', (e) => { for (const x of e.value) events.push(x); });
  const complete = new Promise((ok) => cdp.on('Tracing.tracingComplete', ok));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink.user_timing', 'toplevel', 'loading', 'blink'] } });
  const inPage = (expression) => cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  const until = (test) => inPage(`new Promise((ok) => (function poll() { if (${test}) ok(true); else setTimeout(poll, 10); })())`);
  const phase = (name) => inPage(`performance.mark('phase ${name}')`);
  const settle = (ms = 600) => new Promise((ok) => setTimeout(ok, ms));
  await page.goto(PAGE + '#/');
  await until("performance.getEntriesByName('web drawn').length >= 1"); await settle();
  for (const [name, hash, extra] of (process.env.VIEWS ? JSON.parse(process.env.VIEWS) : [['list', '#/list/o'], ['search', null, "(() => { const q = document.querySelector('#lq'); q.value = 'e'; q.dispatchEvent(new Event('input')); return 1; })()"], ['list-p', '#/list/p'], ['entry', '#/t/mkultra'], ['files', '#/varnell'], ['files-search', null, "(() => { const q = document.querySelector('#vq'); q.value = 'a'; q.dispatchEvent(new Event('input')); return 1; })()"], ['library', '#/more'], ['terms', '#/terms'], ['cia', '#/cia'], ['subject', '#/list/g-gov']])) {
    await phase(name);
    if (hash) { await inPage(`location.hash = '${hash}'`); await until("document.querySelector('#view h1')"); }
    else await inPage(extra);
    await settle(name === 'library' ? 3000 : 600);
  }
  await cdp.send('Tracing.end');
  await complete;
} finally { await browser.close(); proc.kill(); }
const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
const ev = events.filter((e) => mains.has(`${e.pid}:${e.tid}`) && e.ph === 'X' || e.name?.startsWith('phase ')).sort((a, b) => a.ts - b.ts);
const marks = [[ev[0].ts, 'first']].concat(ev.filter((e) => e.name?.startsWith('phase ')).map((e) => [e.ts, e.name.slice(6)]));
const phaseAt = (ts) => marks.filter(([t]) => t <= ts).at(-1);
const plumbing = new Set(['RunTask', 'ThreadControllerImpl::RunTask', 'v8.run', 'v8.callFunction', 'V8.GCScavenger']);
const label = (e) => { const d = (e.args && (e.args.data || e.args.beginData)) || {}; return [e.name, d.url && d.url.replace(/.*\//, ''), d.functionName, d.type, d.lineNumber != null && `line ${d.lineNumber}`].filter(Boolean).join(' '); };
const within = (outer, list) => list.filter((e) => e !== outer && e.ts >= outer.ts && e.ts + e.dur <= outer.ts + outer.dur);
const outermost = (list) => list.filter((e) => !list.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur && o.dur > e.dur));
const show = (top, pool, lvl) => { console.log(`  ${' '.repeat(lvl * 3)}${(top.dur / 1000).toFixed(1).padStart(6)} ${label(top)}`); if (lvl + 1 < depth) for (const p of outermost(within(top, pool).filter((e) => e.dur > 1000))) show(p, within(top, pool), lvl + 1); };
for (const task of ev.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.dur > min)) {
  const [t0, name] = phaseAt(task.ts);
  if (name === 'first') continue;
  console.log(`\n${name} +${((task.ts - t0) / 1000).toFixed(0)} ms: task of ${(task.dur / 1000).toFixed(1)} ms`);
  const inside = within(task, ev).filter((e) => !plumbing.has(e.name) && e.dur > 1000);
  for (const top of outermost(inside)) show(top, inside, 0);
}
