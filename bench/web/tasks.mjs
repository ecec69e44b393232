#!/usr/bin/env node
// What the long main-thread tasks of a visit are made of: one fresh browser
// context (nothing stored) at 1280 x 800 and a given CPU slow-down opens home,
// goes to a list, back home and reloads, under a DevTools trace; every task of
// the page's main thread longer than a threshold is printed with the phase it
// fell in, its start after the phase began, and its parts (script evaluated
// per file, function called, style, layout, paint, commit...) two levels deep.
// Not a test: run it by hand, from the repository root, in a network namespace
// of its own (the port is fixed):
//
//   tests/support/isolated node bench/web/tasks.mjs <threadloom> [cpu rate, 4] [threshold ms, 25] [depth, 2]
//
// The trace itself slows the page down, so read the parts against each other,
// and take durations from visit.mjs.
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';

const [binArg, rateArg = '4', minArg = '25', depthArg = '2'] = process.argv.slice(2);
if (!binArg) { console.error('usage: tasks.mjs <threadloom> [cpu rate] [threshold ms]'); process.exit(2); }
process.env.TL_BIN = resolve(binArg);
const { launchBrowser, PAGE } = await import('../../tests/support/host.mjs');
const rate = Number(rateArg), min = Number(minArg) * 1000, depth = Number(depthArg);

const proc = spawn(process.env.TL_BIN, [], { env: { ...process.env, TL_NOOPEN: '1' }, stdio: 'ignore' });
for (let i = 0; ; i++) {
  try { await fetch('http://127.0.0.1:47811/ping'); break; } catch {
    if (i > 500) throw new Error('no answer');
    await new Promise((ok) => setTimeout(ok, 20));
  }
}
const browser = await launchBrowser();
const events = [];
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  await page.route('**/sayalong/sayalong.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  cdp.on('Tracing.dataCollected', (e) => { for (const x of e.value) events.push(x); });
  const complete = new Promise((ok) => cdp.on('Tracing.tracingComplete', ok));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink.user_timing', 'toplevel', 'loading', 'blink'] },
  });
  // Plain protocol expressions: Playwright's waits would inject its own script into the page.
  const inPage = (expression) => cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  const until = (test) => inPage(`new Promise((ok) => (function poll() { if (${test}) ok(true); else setTimeout(poll, 10); })())`);
  const drawn = (k) => until(`performance.getEntriesByName('web drawn').length >= ${k}`);
  const phase = (name) => inPage(`performance.mark('phase ${name}')`);
  const settle = () => new Promise((ok) => setTimeout(ok, 500));
  await page.goto(PAGE + '#/');
  await drawn(1); await settle();
  await phase('list'); await inPage("location.hash = '#/list/o'"); await until("document.querySelector('#view h1')"); await settle();
  await phase('revisit'); await inPage("location.hash = '#/'"); await drawn(2); await settle();
  await phase('reload'); await page.reload(); await drawn(1); await settle();
  await cdp.send('Tracing.end');
  await complete;
} finally {
  await browser.close();
  proc.kill();
}

const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
const ev = events.filter((e) => mains.has(`${e.pid}:${e.tid}`) && e.ph === 'X' || e.name?.startsWith('phase ')).sort((a, b) => a.ts - b.ts);
const marks = [[ev[0].ts, 'first']].concat(ev.filter((e) => e.name?.startsWith('phase ')).map((e) => [e.ts, e.name.slice(6)]));
const phaseAt = (ts) => marks.filter(([t]) => t <= ts).at(-1);
const plumbing = new Set(['RunTask', 'ThreadControllerImpl::RunTask', 'v8.run', 'v8.callFunction', 'V8.GCScavenger']);
const label = (e) => {
  const d = (e.args && (e.args.data || e.args.beginData)) || {};
  return [e.name, d.url && d.url.replace(/.*\//, ''), d.functionName, d.type, d.lineNumber != null && `line ${d.lineNumber}`].filter(Boolean).join(' ');
};
const within = (outer, list) => list.filter((e) => e !== outer && e.ts >= outer.ts && e.ts + e.dur <= outer.ts + outer.dur);
const outermost = (list) => list.filter((e) => !list.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur && o.dur > e.dur));
console.log(`main-thread tasks over ${min / 1000} ms at ${rate}x CPU (under a trace)`);
for (const task of ev.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.dur > min)) {
  const [t0, name] = phaseAt(task.ts);
  console.log(`\n${name} +${((task.ts - t0) / 1000).toFixed(0)} ms: task of ${(task.dur / 1000).toFixed(1)} ms (thread time ${(task.tdur / 1000).toFixed(1)} ms)`);
  const inside = within(task, ev).filter((e) => !plumbing.has(e.name) && e.dur > 1000);
  (function show(list, level) {
    for (const top of outermost(list)) {
      console.log(`  ${' '.repeat(4 * level)}${(top.dur / 1000).toFixed(1).padStart(6)} ${label(top)}`);
      if (level + 1 < depth) show(within(top, list).filter((e) => e.dur > 2000), level + 1);
    }
  })(inside, 0);
}
// The page's thread time from the phase's start to its first picture, in
// every task: what a busy machine changes least.
console.log('\nthread time of all main-thread tasks per phase, up to its first picture:');
for (const [i, [t0, name]] of marks.entries()) {
  const t1 = marks[i + 1] ? marks[i + 1][0] : Infinity;
  const end = Math.min(t1, ...events.filter((e) => e.name === 'web drawn' && (e.ph === 'e' || e.ph === 'X') && e.ts >= t0 && e.ts < t1).map((e) => e.ts + (e.dur || 0)));
  const busy = ev.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.ts >= t0 && e.ts < end).reduce((a, e) => a + (e.tdur || 0), 0);
  console.log(`  ${name.padEnd(8)} ${(busy / 1000).toFixed(1)} ms${end === t1 ? ' (no picture)' : ''}`);
}
