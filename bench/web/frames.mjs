#!/usr/bin/env node
// What the page's thread does in each frame of a drag and of a zoom of the
// web, from a DevTools trace, for one build or two side by side (alternating
// from round to round): the shipped catalogue at 1280 x 800, 4x CPU (DevTools
// throttling) unless another rate is given, the pointer brought over the web
// (a hover), then 60 mouse moves of a drag or 60 wheel turns with Ctrl held.
// For every task that drew the web (an animation frame, or a draw in a task
// of its own, whose canvas is rasterised at that task's end) it splits the
// wall time into input dispatch, script (the draw), style and layout, paint,
// the commit of the page's layers (where a canvas drawn in the frame's own
// task is rasterised), the canvas's raster at the end of a task that drew
// and its hand-over, and prints the medians, with the task's median, 90th
// percentile and longest; then the longest of all the page's tasks from the
// first input to the last draw, how many passed 50 ms, and their time per
// input event. With --long every task over 50 ms is printed with its parts
// and its largest events; with --revisit the input comes on a revisit of
// home after a list, as in visit.mjs.
// Not a test: run it by hand, from the repository root, in a network
// namespace of its own (the port is fixed):
//
//   tests/support/isolated node bench/web/frames.mjs [rounds] [--rate N] [--long] [--revisit] <threadloom> [<other threadloom>]
import { resolve } from 'node:path';

const args = process.argv.slice(2);
const rounds = /^\d+$/.test(args[0] || '') ? Number(args.shift()) : 3;
let rate = 4;
const at = args.indexOf('--rate');
if (at >= 0) { rate = Number(args[at + 1]); args.splice(at, 2); }
// --long: every task over 50 ms, with its parts and its biggest events' self times.
const long = args.indexOf('--long');
if (long >= 0) args.splice(long, 1);
// --revisit: the input comes on a revisit of home (after a list), as in visit.mjs.
const revisit = args.indexOf('--revisit');
if (revisit >= 0) args.splice(revisit, 1);
const bins = args.map((b) => resolve(b));
if (!bins.length) { console.error('usage: frames.mjs [rounds] [--rate N] [--long] [--revisit] <threadloom> [<other threadloom>]'); process.exit(2); }
process.env.TL_BIN = bins[0];
const { launchBrowser, startHost, PAGE } = await import('../../tests/support/host.mjs');

// Trace event names by part; a task's time in each part is the self time of
// its events of these names (what their children do is counted apart).
const PARTS = {
  input: ['EventDispatch', 'EventHandler::handleMouseMoveEvent', 'EventHandler::handleWheelEvent', 'WidgetBaseInputHandler::OnHandleInputEvent', 'HitTest', 'LayoutView::HitTest'],
  script: ['FunctionCall', 'v8.callFunction', 'FireAnimationFrame', 'AsyncTask Run'],
  style: ['Blink.Style.UpdateTime', 'LocalFrameView::UpdateStyleAndLayout', 'Document::UpdateStyleAndLayout', 'LocalFrameView::RunStyleAndLayoutLifecyclePhases', 'Layout', 'UpdateLayoutTree'],
  paint: ['Blink.Paint.UpdateTime', 'Blink.PrePaint.UpdateTime', 'PrePaint', 'Paint', 'LocalFrameView::RunPaintLifecyclePhase', 'Layerize'],
  commit: ['LayerTreeHost::DoUpdateLayers', 'Commit', 'ProxyMain::BeginMainFrame::commit'],
  raster: ['CanvasRenderingContext2D::FinalizeFrame'],
  handover: ['Canvas2DResourceProvider::ProduceCanvasResource', 'CanvasResourceDispatcher::DispatchFrame', 'CanvasResourceDispatcher::PrepareFrame'],
};
const partOf = new Map(Object.entries(PARTS).flatMap(([p, names]) => names.map((n) => [n, p])));

function analyse(events) {
  const draws = events.filter((e) => e.ph === 'X' && (e.name === 'CanvasRenderingContext2D::FinalizeFrame' || e.name === 'LayerTreeHost::DoUpdateLayers' || e.name === 'FireAnimationFrame'));
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' && draws.some((d) => d.pid === e.pid && d.tid === e.tid));
  if (!main) return [];
  const th = events.filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const runs = th.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask');
  const tasks = runs.filter((t) => !runs.some((o) => o !== t && o.ts <= t.ts && o.ts + o.dur >= t.ts + t.dur));
  const out = [];
  let j = 0;
  for (const t of tasks) {
    while (j < th.length && th[j].ts < t.ts) j++;
    const kids = [];
    for (let k = j; k < th.length && th[k].ts <= t.ts + t.dur; k++) if (th[k] !== t && th[k].ts + th[k].dur <= t.ts + t.dur) kids.push(th[k]);
    // A task that drew: an animation frame, or a draw in a task of its own
    // (whose canvas is rasterised at the task's end).
    const drew = kids.some((k) => k.name === 'FireAnimationFrame' || k.name === 'CanvasRenderingContext2D::FinalizeFrame');
    const input = kids.some((k) => k.name === 'EventDispatch');
    if (!drew) { out.push({ wall: t.dur / 1000, drew, input }); continue; }
    const parts = Object.fromEntries(Object.keys(PARTS).map((p) => [p, 0]));
    // Self time: an event's time less that of its direct children.
    const stack = [];
    const self = new Map();
    for (const k of kids) {
      while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= k.ts) stack.pop();
      if (stack.length) self.set(stack.at(-1), (self.get(stack.at(-1)) ?? stack.at(-1).dur) - k.dur);
      stack.push(k);
    }
    for (const k of kids) {
      const p = partOf.get(k.name);
      if (p) parts[p] += (self.get(k) ?? k.dur) / 1000;
    }
    if (long >= 0 && t.dur > 50000) {
      const top = kids.map((k) => [k, self.get(k) ?? k.dur]).filter(([, v]) => v > 2000).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k.name} ${(v / 1000).toFixed(1)}`);
      console.log(`${(t.dur / 1000).toFixed(1)} ms: ` + Object.entries(parts).filter(([, v]) => v >= 0.1).map(([p, v]) => `${p} ${v.toFixed(1)}`).join(', ') + (top.length ? `; ${top.join(', ')}` : ''));
    }
    out.push({ wall: t.dur / 1000, drew, input, ...parts });
  }
  // Every task from the first input to the last draw: none other is the page's answer to the input.
  const first = out.findIndex((t) => t.input), last = out.findLastIndex((t) => t.drew);
  return first < 0 ? [] : out.slice(first, last + 1);
}

async function once(browser, mode) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  await page.route('**/sayalong/sayalong.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.goto(PAGE + '#/');
  await page.waitForFunction(() => performance.getEntriesByName('web drawn').length > 0, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  if (revisit >= 0) {
    await page.evaluate(() => { location.hash = '#/list/o'; });
    await page.waitForSelector('#view h1');
    await page.evaluate(() => { location.hash = '#/'; });
    await page.waitForFunction(() => performance.getEntriesByName('web drawn').length > 1, null, { timeout: 60000 });
    await page.waitForTimeout(1000);
  }
  const box = await page.locator('.webbox canvas').boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const done = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'blink', 'cc', 'v8'] },
  });
  // The pointer comes over the web first (a hover, which may light a node).
  await page.mouse.move(cx, cy);
  if (mode === 'drag') {
    await page.mouse.down();
    for (let i = 1; i <= 60; i++) await page.mouse.move(cx + 200 * Math.sin(i / 10), cy + 120 * Math.cos(i / 13));
    await page.mouse.up();
  } else {
    await page.keyboard.down('Control');
    for (let i = 0; i < 60; i++) await page.mouse.wheel(0, i % 30 < 15 ? -100 : 100);
    await page.keyboard.up('Control');
  }
  await page.waitForTimeout(300);
  await cdp.send('Tracing.end');
  await done;
  await ctx.close();
  return analyse(events);
}

const browser = await launchBrowser();
const res = bins.map(() => ({ drag: [], zoom: [] }));
try {
  for (let r = 0; r < rounds; r++) {
    for (let k = 0; k < bins.length; k++) {
      const b = (k + r) % bins.length;
      process.env.TL_BIN = bins[b];
      const host = await startHost();
      try {
        for (const mode of ['drag', 'zoom']) res[b][mode].push(...await once(browser, mode));
      } finally { await host.stop(); }
    }
    console.error(`round ${r + 1} of ${rounds} done`);
  }
} finally { await browser.close(); }

const q = (xs, f) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * f))] : NaN; };
const parts = Object.keys(PARTS);
console.log(`frames of the web at ${rate}x CPU, 1280 x 800, ${rounds} rounds: ms per task that drew, medians (tracing adds to every figure);`);
console.log('all: the longest of every task from the first input to the last draw, how many passed 50 ms, and their wall time per input event');
console.log(`${'build'.padEnd(36)} ${'phase'.padEnd(5)} ${'tasks'.padStart(5)} ${'wall'.padStart(6)} ${'p90'.padStart(6)} ${'max'.padStart(6)} ${'>50'.padStart(4)} ` + parts.map((p) => p.padStart(8)).join(' ') +
  ` ${'all max'.padStart(8)} ${'>50'.padStart(4)} ${'ms/event'.padStart(8)}`);
bins.forEach((bin, b) => {
  for (const mode of ['drag', 'zoom']) {
    const all = res[b][mode], fs = all.filter((f) => f.drew), w = fs.map((f) => f.wall), aw = all.map((f) => f.wall);
    console.log(`${bin.slice(-36).padEnd(36)} ${mode.padEnd(5)} ${String(fs.length).padStart(5)} ${q(w, 0.5).toFixed(1).padStart(6)} ${q(w, 0.9).toFixed(1).padStart(6)} ${Math.max(...w).toFixed(1).padStart(6)} ${String(w.filter((x) => x > 50).length).padStart(4)} ` +
      parts.map((p) => q(fs.map((f) => f[p]), 0.5).toFixed(1).padStart(8)).join(' ') +
      ` ${Math.max(...aw).toFixed(1).padStart(8)} ${String(aw.filter((x) => x > 50).length).padStart(4)} ${(aw.reduce((a, x) => a + x, 0) / (60 * rounds)).toFixed(1).padStart(8)}`);
  }
});
