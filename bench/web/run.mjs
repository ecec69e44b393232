#!/usr/bin/env node
// Benchmark of the web at the shipped scale (437 entries, 172 dead ends, 624
// links; a generated catalogue of that shape), in headless chromium against
// the real executable:
//   1. the page's layout (its "web layout" timing entry) against the same loop
//      compiled as C++ with -O2 (bench/web/layout.cpp), side by side in one run,
//      and a check that both end at the same positions;
//   2. the time from the end of the layout to the first frame on screen;
//   The page keeps a layout once computed, so each round is a fresh page life
//   with nothing stored and no worker: the page's own loop on its thread.
//   3. the time of every redraw while panning and zooming.
// Usage: node bench/web/run.mjs [path to threadloom], run from the repository
// root, inside a network namespace of its own if another instance may hold
// the port (tests/support/isolated node bench/web/run.mjs).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';

const repo = resolve(new URL('../..', import.meta.url).pathname);
process.env.TL_BIN ||= resolve(process.argv[2] || join(repo, 'build/linux/threadloom'));
process.env.TL_ROOT ||= repo;
const { startHost, launchBrowser, PAGE } = await import('../../tests/support/host.mjs');
const { generated, serveCatalogue } = await import('../../tests/browser/pages-fixture.mjs');
const { initial, browserTrig } = await import('../../tests/browser/web-reference.mjs');

const ROUNDS = 15;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const fmt = (x) => x.toFixed(2);

const entries = generated();
const host = await startHost();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  await page.addInitScript(() => { delete window.Worker; try { localStorage.clear(); } catch { /* none */ } });
  await serveCatalogue(page, entries);
  await page.goto(PAGE + '#/');
  await page.waitForSelector('.webbox canvas');

  // The C++ peer gets exactly the page's start state (the browser's cos and sin).
  const { nodes, edges } = initial(entries, await browserTrig(page));
  const index = new Map(nodes.map((n, i) => [n, i]));
  const dir = mkdtempSync(join(tmpdir(), 'tl-bench-'));
  const exe = join(dir, 'layout');
  execFileSync('g++', ['-O2', '-std=c++20', '-o', exe, join(repo, 'bench/web/layout.cpp')]);
  const input = `${nodes.length} ${edges.length}\n${nodes.map((n) => `${n.x} ${n.y}`).join('\n')}\n${edges.map((e) => `${index.get(e.a)} ${index.get(e.b)} ${e.rest}`).join('\n')}\n`;
  writeFileSync(join(dir, 'in.txt'), input);

  // Alternate the two so that both see the same machine load.
  const js = [], cpp = [], first = [], firstShown = [];
  let cppOut = '';
  for (let r = 0; r < ROUNDS; r++) {
    cppOut = execFileSync(exe, ['1'], { input, maxBuffer: 16 << 20, encoding: 'utf8' });
    cpp.push(Number(cppOut.split('\n')[0]));
    await page.reload();
    const t = await page.evaluate(() => new Promise((done) => {
      // Once the web is drawn: the first animation frame after it, and the one after that.
      (function poll() {
        const m = performance.getEntriesByName('web layout').at(-1), d = performance.getEntriesByName('web drawn').at(-1);
        if (!m || !d) { setTimeout(poll, 1); return; }
        const end = m.startTime + m.duration;
        requestAnimationFrame(() => {
          const frame = performance.now() - end;
          requestAnimationFrame(() => done({ layout: m.duration, frame, shown: performance.now() - end }));
        });
      })();
    }));
    js.push(t.layout); first.push(t.frame); firstShown.push(t.shown);
  }

  // Both loops must end where the page's own layout ends: compare the C++
  // positions (stretched like the page's) with the page's drawn edge ends.
  const cppPos = cppOut.trim().split('\n').slice(1).map((l) => l.split(' ').map(Number));
  const drawn = await page.evaluate(() => {
    const calls = [];
    const P = CanvasRenderingContext2D.prototype, mt = P.moveTo, lt = P.lineTo;
    P.moveTo = function (x, y) { calls.push([x, y]); return mt.call(this, x, y); };
    P.lineTo = function (x, y) { calls.push([x, y]); return lt.call(this, x, y); };
    document.querySelector('#zi').click();
    P.moveTo = mt; P.lineTo = lt;
    return calls;
  });
  // Fit the drawn edge ends to the C++ positions: screen = layout × z + offset.
  const ends = edges.flatMap((e) => [index.get(e.a), index.get(e.b)]).map((i) => [cppPos[i][0] * 1.5, cppPos[i][1]]);
  const i0 = ends.reduce((b, p, i) => (p[0] < ends[b][0] ? i : b), 0), i1 = ends.reduce((b, p, i) => (p[0] > ends[b][0] ? i : b), 0);
  const z = (drawn[i1][0] - drawn[i0][0]) / (ends[i1][0] - ends[i0][0]);
  const ox = drawn[i0][0] - ends[i0][0] * z, oy = drawn[i0][1] - ends[i0][1] * z;
  const worst = Math.max(...ends.map((p, i) => Math.max(Math.abs(p[0] * z + ox - drawn[i][0]), Math.abs(p[1] * z + oy - drawn[i][1]))));

  // Redraws while panning and zooming (a wheel zooms the web with Ctrl held;
  // without it the page scrolls): the handlers ask for a draw on the next
  // animation frame, so a frame callback asked for after the event runs just
  // after that draw in the same frame. The redraw is the time from the draw's
  // first canvas call (clearRect) to that callback; reading one pixel back
  // there also waits for the canvas to be painted.
  const redraw = await page.evaluate(async () => {
    const cv = document.querySelector('.webbox canvas');
    const ctx = cv.getContext('2d');
    const r = cv.getBoundingClientRect();
    const out = { pan: [], zoom: [], panFlushed: [], zoomFlushed: [] };
    const P = CanvasRenderingContext2D.prototype, clear = P.clearRect;
    let began = 0;
    P.clearRect = function (...a) { began = performance.now(); return clear.apply(this, a); };
    const time = (fn, flush) => new Promise((done) => {
      began = 0;
      fn();
      requestAnimationFrame(() => { if (flush) ctx.getImageData(0, 0, 1, 1); done(began ? performance.now() - began : NaN); });
    });
    const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
    for (const flush of [false, true]) {
      cv.dispatchEvent(new PointerEvent('pointerdown', { pointerId: 7, clientX: cx, clientY: cy, bubbles: true }));
      for (let i = 1; i <= 120; i++) {
        const x = cx + 200 * Math.sin(i / 10), y = cy + 120 * Math.cos(i / 13);
        out[flush ? 'panFlushed' : 'pan'].push(await time(() => cv.dispatchEvent(new PointerEvent('pointermove', { pointerId: 7, clientX: x, clientY: y, bubbles: true })), flush));
      }
      cv.dispatchEvent(new PointerEvent('pointerup', { pointerId: 7, clientX: cx, clientY: cy, bubbles: true }));
      for (let i = 0; i < 120; i++) {
        const deltaY = i % 40 < 20 ? -100 : 100;
        out[flush ? 'zoomFlushed' : 'zoom'].push(await time(() => cv.dispatchEvent(new WheelEvent('wheel', { deltaY, ctrlKey: true, clientX: cx + 100, clientY: cy, bubbles: true, cancelable: true })), flush));
      }
    }
    P.clearRect = clear;
    return out;
  });

  const line = (name, xs) => `${name.padEnd(34)} median ${fmt(median(xs))} ms, worst ${fmt(Math.max(...xs))} ms`;
  console.log(`web benchmark: ${nodes.length} nodes (${entries.length} entries), ${edges.length} edges, ${ROUNDS} rounds, 1280 x 860`);
  console.log(line('layout in the page', js));
  console.log(line('same loop in C++ -O2', cpp));
  console.log(`  page / C++ (medians)              ${(median(js) / median(cpp)).toFixed(2)}  (goal: at most 1.5)`);
  console.log(`  C++ and page positions differ by  ${worst.toExponential(2)} px at most`);
  console.log(line('layout end to first frame callback', first));
  console.log(line('layout end to the frame after', firstShown) + '  (goal: under 50 ms)');
  console.log(line('redraw while panning', redraw.pan));
  console.log(line('redraw while panning, painted', redraw.panFlushed));
  console.log(line('redraw while zooming', redraw.zoom));
  console.log(line('redraw while zooming, painted', redraw.zoomFlushed) + '  (goal: under 8 ms)');
} finally {
  await browser.close();
  await host.stop();
}
