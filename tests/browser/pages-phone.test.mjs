// The pages on phones, touch screens and in a right-to-left page: headings in
// order, the Files tables as labelled blocks, the age gate whole at 320 px,
// 44 px touch targets, labels in their own direction, the legend clear, and
// the small faults a reader met (cut fields, a thin text column, a missing
// title, a shelf heading against the shelf above, badges read aloud, the
// list's count unsaid, an English question's mark on the wrong side).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setup } from './pages-fixture.mjs';
import { smallCatalogue, recorder } from './web-reference.mjs';

const LONG = 'A long sentence of the record that must wrap within its block on a phone rather than run past the side of the screen';
const VN = `window.VN = ${JSON.stringify({
  files: [['The library', 'https://example.org/', 'Where the copies are.']],
  sets: [['1–7', 'January 2026', 'about 3 GB', LONG], ['8', 'March 2026', '1.2 GB (trackers differ)', LONG]],
  time: [['2005', LONG], ['July 2019', LONG]],
  people: [['Ann Example', '1', 'Financier', LONG, 'Convicted.']],
  tiers: { 1: 'Convicted or charged in the abuse' },
  places: [['The ranch', 'New Mexico', LONG, 'ranch']],
  claims: [['They all knew.', `Unproven. ${LONG}`], ['It was a club.', `Proven. ${LONG}`]],
})};\n`;
const ENTRIES = smallCatalogue().map((e, i) => (i === 0 ? { ...e, t: 'The Roswell incident', o: { wiki: 'Roswell', vid: 'film', cia: 'roswell' } } : e));

let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});

async function open(hash, { width = 390, height = 844, touch = false, accepted = false, rtl = false, before, entries = ENTRIES } = {}) {
  return env.open(entries, {
    hash, viewport: { width, height }, context: touch ? { hasTouch: true, isMobile: true } : {},
    before: async (p) => {
      await p.route('**/threadloom/data/varnell.js', (r) => r.fulfill({ contentType: 'text/javascript', body: VN }));
      if (accepted) await p.addInitScript(() => localStorage.setItem('tl18', '1'));
      if (rtl) await p.addInitScript(() => document.addEventListener('DOMContentLoaded', () => { document.documentElement.dir = 'rtl'; }));
      if (before) await before(p);
    },
  });
}

test('headings keep a visible order of sizes at every width', async () => {
  for (const width of [320, 390, 1280]) {
    const page = await open('#/varnell', { width, accepted: true });
    const [h1, h2, h3] = await page.evaluate(() => ['h1', 'h2', 'h3'].map((h) => parseFloat(getComputedStyle(document.querySelector(`#view ${h}`)).fontSize)));
    assert.ok(h1 >= 1.2 * h2 && h2 >= 1.15 * h3, `${width}: h1 ${h1}, h2 ${h2}, h3 ${h3}`);
    await page.context().close();
  }
});

test('below 600 px the Files tables stack as blocks, each cell under its column\'s name, with nothing to scroll sideways', async () => {
  for (const width of [320, 390, 599]) {
    const page = await open('#/varnell', { width, accepted: true });
    const r = await page.evaluate(() => ({
      wide: document.documentElement.scrollWidth > innerWidth,
      regions: [...document.querySelectorAll('.scroll')].map((s) => ({ scrolls: s.scrollWidth > s.clientWidth, name: s.getAttribute('aria-label'), tab: s.tabIndex })),
      labels: [...document.querySelectorAll('.scroll td')].map((td) => getComputedStyle(td, '::before').content),
      cut: [...document.querySelectorAll('.scroll tbody td, .scroll tbody th')].filter((c) => c.scrollWidth > c.clientWidth + 1).map((c) => [c.tagName, c.scrollWidth, c.clientWidth, c.textContent.slice(0, 20)]),
    }));
    assert.equal(r.wide, false, `${width}: the page does not scroll sideways`);
    assert.deepEqual(r.regions, [
      { scrolls: false, name: 'Claims beside the record', tab: 0 }, { scrolls: false, name: 'The twelve data sets', tab: 0 }, { scrolls: false, name: 'Timeline', tab: 0 },
    ], `${width}`);
    assert.deepEqual(r.labels.slice(0, 8), ['"What people claim"', '"What the record shows"', '"What people claim"', '"What the record shows"', '"Set"', '"Released"', '"Size"', '"Mostly contains"']);
    assert.deepEqual(r.cut, [], `${width}: cells cut`);
    await page.context().close();
  }
  // Wider, they are tables again, and one that scrolls is reached and scrolled by the keyboard.
  const page = await open('#/varnell', { width: 700, accepted: true });
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.scroll td')).display), 'table-cell');
  await page.evaluate(() => { document.querySelector('.scroll table').style.minWidth = '1400px'; });
  await page.focus('.scroll');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.querySelector('.scroll').scrollLeft > 0);
  await page.context().close();
});

test('the age gate\'s question and both buttons are whole at 320 px', async () => {
  for (const hash of ['#/varnell', '#/t/n0']) {
    const page = await open(hash, { width: 320, height: 640, before: (p) => p.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'onLine', { get: () => true, configurable: true });
    }) });
    await page.evaluate(() => { const o = window.TL.find((n) => n.id === 'n0'); if (o) o.o.adult = 1; });
    if (hash === '#/t/n0') await page.evaluate(() => { location.hash = '#/t/n1'; location.hash = '#/t/n0'; });
    const bad = await page.evaluate(() => {
      const gate = document.querySelector('.gate');
      if (!gate) return ['no gate'];
      const frame = gate.getBoundingClientRect();
      return [...gate.querySelectorAll('.msg, .msg h2, .msg p, .msg button')].flatMap((el) => {
        const r = el.getBoundingClientRect(), out = [];
        if (r.left < frame.left || r.right > frame.right || r.left < 0 || r.right > innerWidth) out.push(`${el.tagName} ${el.textContent.slice(0, 20)}: ${r.left}..${r.right}`);
        if (el.scrollWidth > el.clientWidth + 1) out.push(`${el.tagName} ${el.textContent.slice(0, 20)} cut`);
        return out;
      });
    });
    assert.deepEqual(bad, [], hash);
    await page.context().close();
  }
});

test('on a touch screen every control is at least 44 × 44 px or has that much room', async () => {
  const page = await open('#/t/n1', { touch: true });
  assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  const small = (sel, { w = 44 } = {}) => page.evaluate(([s, minW]) => [...document.querySelectorAll(s)].filter((e) => e.offsetParent).map((e) => {
    const r = e.getBoundingClientRect();
    return r.height < 44 || r.width < minW ? `${s} "${e.textContent.trim().slice(0, 24)}" ${Math.round(r.width)} × ${Math.round(r.height)}` : null;
  }).filter(Boolean), [sel, w]);
  const bad = [
    ...await small('.threads .btn'), ...await small('#view p > small > a', { w: 0 }), ...await small('footer a', { w: 0 }),
    ...await small('.top .menu'), ...await small('#sub'), ...await small('#tg'),
  ];
  await page.click('.top .menu');
  bad.push(...await small('.top nav a', { w: 0 }));
  await page.evaluate(() => { location.hash = '#/'; });
  await page.waitForFunction(() => document.querySelector('.webbox.on') && !document.querySelector('.webbox .wait'));
  bad.push(...await small('#zi'), ...await small('#zo'), ...await small('#rnd'));
  await page.fill('#q', 'Node 12');
  await page.press('#q', 'Enter');
  bad.push(...await small('.peek .threads button'));
  await page.evaluate(() => { location.hash = '#/varnell'; });
  await page.click('.gate .go');
  bad.push(...await small('summary', { w: 0 }));
  assert.deepEqual(bad, []);
  await page.context().close();
});

test('right to left: the web\'s labels keep their own direction and table cells start on the start side', async () => {
  const page = await open('#/', { width: 1280, height: 800, rtl: true, before: (p) => p.addInitScript(() => {
    const P = CanvasRenderingContext2D.prototype, fill = P.fillText;
    window.__dirs = new Set();
    P.fillText = function (...a) { window.__dirs.add(this.direction); return fill.apply(this, a); };
  }) });
  await page.waitForFunction(() => window.__dirs.size > 0);
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  assert.deepEqual(await page.evaluate(() => [...window.__dirs]), ['ltr']);
  await page.evaluate(() => { localStorage.setItem('tl18', '1'); location.hash = '#/varnell'; });
  assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.querySelector('.scroll td')).textAlign, getComputedStyle(document.querySelector('.scroll th')).textAlign]), ['start', 'start']);
  await page.context().close();
});

test('right to left: an English sentence keeps its closing mark at its end, on an entry page and in a list', async () => {
  const entries = ENTRIES.map((e) => (e.id === 'n1' ? { ...e, t: 'Was it allowed to happen?', claim: 'They knew, and waited.' } : e));
  for (const hash of ['#/t/n1', '#/list/f']) {
    const page = await open(hash, { width: 1280, height: 800, rtl: true, entries });
    await page.waitForSelector('#view h1');
    // Every text of the view that ends in a mark, on one line: a mark drawn
    // left of the text's first letter ends the sentence on the wrong side.
    const { seen, wrong } = await page.evaluate(() => {
      const seen = [], wrong = [];
      const walk = document.createTreeWalker(document.getElementById('view'), NodeFilter.SHOW_TEXT);
      for (let n; (n = walk.nextNode());) {
        const t = n.textContent.trimEnd(), first = t.search(/[A-Za-z]/);
        if (first < 0 || !/[?.!]$/.test(t)) continue;
        const at = (i) => { const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + 1); return r.getClientRects()[0]; };
        const a = at(first), z = at(t.length - 1);
        if (!a || !z || Math.abs(a.top - z.top) > 2) continue;
        seen.push(t.trim());
        if (z.left < a.left) wrong.push(t.trim());
      }
      return { seen, wrong };
    });
    assert.ok(seen.includes('Was it allowed to happen?'), `${hash}: the question was looked at (${seen.join(' | ')})`);
    assert.deepEqual(wrong, [], hash);
    await page.context().close();
  }
});

test('the legend is never drawn over: labels keep off it, the key hint sits above it, the voice tab beside it', async () => {
  for (const width of [390, 1280]) {
    const page = await open('#/', { width, height: 800, before: async (p) => {
      await p.addInitScript(recorder);
      // The voice guide hidden to its tab, as the widget places it.
      await p.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
        const t = document.createElement('button');
        t.id = 'sl-tab'; t.textContent = 'Voice';
        t.style.cssText = 'position:fixed;left:12px;bottom:12px;width:48px;height:48px;z-index:2147483000';
        document.body.appendChild(t);
      }));
    } });
    await page.waitForFunction(() => window.__frames && window.__frames.length > 0);
    await page.keyboard.press('Tab'); // the skip link
    for (let i = 0; i < 30 && !(await page.evaluate(() => document.activeElement.tagName === 'CANVAS')); i++) await page.keyboard.press('Tab');
    const g = await page.evaluate(() => {
      const c = document.querySelector('.webbox canvas').getBoundingClientRect(), r = (s) => { const b = document.querySelector(s).getBoundingClientRect(); return { x: b.left - c.left, y: b.top - c.top, w: b.width, h: b.height }; };
      return { key: r('.key'), kh: r('.kh'), tab: r('#sl-tab'), canvasLeft: c.left, frame: window.__frames[window.__frames.length - 1] };
    });
    const hit = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    assert.ok(g.kh.w > 0 && !hit(g.kh, g.key), `${width}: the key hint ${JSON.stringify(g.kh)} clear of the legend ${JSON.stringify(g.key)}`);
    const tab = { ...g.tab, x: g.tab.x };
    assert.ok(!hit(tab, g.key), `${width}: the voice tab clear of the legend`);
    const texts = g.frame.filter((c) => c[0] === 'fillText' && c[1] !== 'Submit your input here');
    const widths = await page.evaluate((ts) => { const x = document.createElement('canvas').getContext('2d'); x.font = '14px "Segoe UI", sans-serif'; return ts.map((t) => x.measureText(t).width); }, texts.map((t) => t[1]));
    const under = texts.filter((t, i) => hit({ x: t[2] - widths[i] / 2, y: t[3] - 12, w: widths[i], h: 16 }, g.key)).map((t) => t[1]);
    assert.deepEqual(under, [], `${width}: labels under the legend`);
    await page.context().close();
  }
});

test('fields hold what they are for: the glossary\'s placeholder and a whole title in the panel\'s trace field', async () => {
  for (const width of [320, 390, 1280]) {
    let page = await open('#/varnell', { width, accepted: true });
    const room = (sel, text) => page.evaluate(([s, t]) => {
      const el = document.querySelector(s), cs = getComputedStyle(el), ctx = document.createElement('canvas').getContext('2d');
      ctx.font = cs.font;
      return { need: ctx.measureText(t ?? el.placeholder).width, room: el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) };
    }, [sel, text]);
    let r = await room('#vq');
    assert.ok(r.room >= r.need, `${width}: "Search people and places" needs ${r.need}, has ${r.room}`);
    await page.context().close();
    page = await open('#/', { width });
    await page.waitForFunction(() => document.querySelector('.webbox.on') && !document.querySelector('.webbox .wait'));
    await page.fill('#q', 'Node 12');
    await page.press('#q', 'Enter');
    r = await room('.peek #tt', 'The Roswell incident');
    assert.ok(r.room >= r.need, `${width}: the trace field needs ${r.need}, has ${r.room}`);
    // Its label starts the control, just before the field or just above it.
    const l = await page.evaluate(() => { const a = document.querySelector('.peek .trace label').getBoundingClientRect(), f = document.querySelector('.peek #tt').getBoundingClientRect(); return { above: a.bottom <= f.top + 1, gap: f.left - a.right, dx: Math.abs(a.left - f.left) }; });
    assert.ok(l.above ? l.dx < 2 : l.gap >= 0 && l.gap < 16, `${width}: the label by its field ${JSON.stringify(l)}`);
    await page.context().close();
  }
});

// The outside services an entry page asks, answered here: one article with a
// picture, and one archive item for each shelf.
async function services(p) {
  const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');
  await p.route('https://en.wikipedia.org/w/api.php?**', (r) => {
    const u = new URL(r.request().url());
    if (u.searchParams.get('list') === 'categorymembers') {
      return r.fulfill({ contentType: 'application/json', body: JSON.stringify({ query: { categorymembers: u.searchParams.get('cmtype') === 'page' ? [{ title: 'Area 51' }] : [] } }) });
    }
    return r.fulfill({ contentType: 'application/json', body: JSON.stringify({ query: { pages: { 1: { title: 'Roswell', extract: `${LONG}. ${LONG}.`, thumbnail: { source: 'https://upload.wikimedia.org/pic.png' } } } } }) });
  });
  await p.route('https://upload.wikimedia.org/**', (r) => r.fulfill({ contentType: 'image/png', body: png }));
  await p.route('https://archive.org/advancedsearch.php?**', (r) => r.fulfill({ contentType: 'application/json', body: JSON.stringify({ response: { docs: [{ identifier: 'item1', title: 'An item' }] } }) }));
  await p.route('https://archive.org/services/img/**', (r) => r.fulfill({ contentType: 'image/png', body: png }));
}

test('an entry on a phone: the encyclopedia\'s text keeps its width beside the picture; each shelf\'s heading clears the shelf above', async () => {
  const page = await open('#/t/n0', { width: 320, height: 640, before: services });
  await page.waitForSelector('#wk img');
  await page.waitForFunction(() => document.querySelectorAll('#sh .shelf').length === 2);
  const r = await page.evaluate(() => {
    const p = document.querySelector('#wk p'), range = document.createRange();
    range.selectNodeContents(p);
    const lines = [...range.getClientRects()];
    const shelves = [...document.querySelectorAll('#sh .shelf')], h = [...document.querySelectorAll('#sh h3')];
    return { column: Math.min(...lines.map((l) => l.width).filter((w) => w > 30)), room: p.clientWidth, gap: h[1].getBoundingClientRect().top - shelves[0].getBoundingClientRect().bottom, head: h[1].textContent };
  });
  assert.ok(r.column >= 0.6 * r.room && r.room >= 220, `a text column of ${r.column} px in ${r.room}`);
  assert.equal(r.head, 'Film and video');
  assert.ok(r.gap >= 18, `"Film and video" ${r.gap} px under the shelf above`);
  await page.context().close();
});

test('badges say only their word; the list says its count politely; an opened library article shows its title', async () => {
  const page = await open('#/list/o', { width: 1280, height: 800, before: services });
  const badge = await page.evaluate(() => {
    const st = document.querySelector('#ls .st');
    const clone = st.cloneNode(true);
    clone.querySelectorAll('[aria-hidden="true"]').forEach((x) => x.remove());
    return { spoken: clone.textContent.trim(), shown: st.textContent };
  });
  assert.deepEqual(badge, { spoken: 'Theory', shown: '○ Theory' });
  const count = () => page.evaluate(() => [document.querySelector('#ln').textContent, document.querySelector('#ln').getAttribute('aria-live'), document.querySelectorAll('#ls a').length]);
  let [text, live, tiles] = await count();
  assert.deepEqual([text, live], [`${tiles} entries`, 'polite']);
  await page.fill('#lq', 'node 1');
  [text, , tiles] = await count();
  assert.equal(text, `${tiles} entries`);
  await page.fill('#lq', 'nothing has this');
  assert.equal((await count())[0], '0 entries');

  await page.evaluate(() => { location.hash = '#/more'; });
  await page.waitForSelector('#ml a[data-t="Area 51"]');
  await page.click('#ml a[data-t="Area 51"]');
  await page.waitForSelector('#wk p');
  assert.equal(await page.evaluate(() => document.querySelector('#mr h2')?.textContent), 'Area 51');
  await page.context().close();
});
