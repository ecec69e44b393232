// A long list (some hundred and fifty cards, of the shipped catalogue's
// shape): every card is in the page for find, Tab and screen readers, the
// page is as long as it would be with every card laid out, and nothing on
// screen moves while the reader goes down it. A list drawn faster by having
// the browser skip cards away from the screen must still give all of this.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setup, generated, frames } from './pages-fixture.mjs';

let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});

// Every layout shift, whether or not input came just before it.
function shifts() {
  window.__shifts = [];
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) window.__shifts.push([e.value, e.sources.map((s) => s.node?.textContent?.slice(0, 30))]);
  }).observe({ type: 'layout-shift', buffered: true });
}
// The list's height and every card's height with every card laid out, and as
// the page has them now.
const heights = (page) => page.evaluate(() => {
  const now = [document.documentElement.scrollHeight, [...document.querySelectorAll('#ls > a')].map((a) => a.getBoundingClientRect().height)];
  const all = document.createElement('style');
  all.textContent = '#ls > a { content-visibility: visible !important; }';
  document.head.append(all);
  const full = [document.documentElement.scrollHeight, [...document.querySelectorAll('#ls > a')].map((a) => a.getBoundingClientRect().height)];
  all.remove();
  return { now, full };
});

const ENTRIES = generated();
const THEORIES = ENTRIES.filter((e) => e.s === 'o');
const LAST = THEORIES.at(-1);

for (const viewport of [{ width: 1280, height: 800 }, { width: 320, height: 640 }]) {
  test(`${viewport.width} px: every card of a long list is findable, in the accessibility tree and reached by Tab, and nothing moves on the way`, async () => {
    const page = await env.open(ENTRIES, { hash: '#/list/o', viewport, before: (p) => p.addInitScript(shifts) });
    await page.waitForSelector('#ls a');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Accessibility.enable');
    const cards = await page.evaluate(() => [...document.querySelectorAll('#ls > a')].map((a) => [a.querySelector('b').textContent, a.querySelector('small').textContent]));
    assert.equal(cards.length, THEORIES.length);
    // Within moments of the list opening, every card is a link named by its text.
    let unnamed;
    for (let t0 = Date.now(); Date.now() - t0 < 5000; await page.waitForTimeout(100)) {
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const links = nodes.filter((n) => n.role?.value === 'link' && !n.ignored).map((n) => n.name?.value || '');
      unnamed = cards.filter(([t, y]) => !links.some((n) => n.includes(t) && n.includes(y)));
      if (!unnamed.length) break;
    }
    assert.deepEqual(unnamed, [], 'every card is a named link in the accessibility tree');
    // The page's length is the true one, card by card, once the view has settled.
    await page.waitForTimeout(300);
    // From here on (the fixture's shell settles its own band above as the page starts).
    await page.evaluate(() => { window.__shifts = []; });
    const h = await heights(page);
    assert.deepEqual(h.now, h.full);
    // Find reaches the last card's title.
    assert.equal(await page.evaluate((t) => window.find(t), LAST.t), true);
    assert.equal(await page.evaluate(() => window.getSelection().anchorNode?.parentElement?.closest('#ls a')?.getAttribute('href')), `#/t/${LAST.id}`);
    await page.evaluate(() => { window.getSelection().removeAllRanges(); scrollTo(0, 0); });
    await frames(page, 3);
    // Tab from the list's last control goes through every card in order, each shown and still.
    await page.focus('#add');
    const seen = [];
    for (let i = 0; i < cards.length; i++) {
      await page.keyboard.press('Tab');
      seen.push(await page.evaluate(() => {
        const a = document.activeElement, r = a.getBoundingClientRect();
        return [a.getAttribute('href'), r.bottom > 0 && r.top < innerHeight];
      }));
    }
    assert.deepEqual(seen.map((s) => s[0]), THEORIES.map((e) => `#/t/${e.id}`));
    assert.deepEqual(seen.filter((s) => !s[1]), [], 'each card focused by Tab is scrolled to');
    const at = await page.evaluate(() => document.activeElement.getBoundingClientRect().top);
    await frames(page, 3);
    assert.equal(await page.evaluate(() => document.activeElement.getBoundingClientRect().top), at, 'the focused card holds still');
    // End goes to the very end, and back up by pages, nothing moves.
    await page.keyboard.press('End');
    // The key's scroll may be animated: it ends at the bottom, which stays put.
    await page.waitForFunction(() => Math.abs(scrollY + innerHeight - document.documentElement.scrollHeight) < 1, null, { timeout: 5000 });
    await frames(page, 3);
    assert.ok(Math.abs(await page.evaluate(() => scrollY + innerHeight - document.documentElement.scrollHeight)) < 1, 'End reaches the end');
    for (let i = 0; i < 8; i++) { await page.keyboard.press('PageUp'); await frames(page, 2); }
    assert.deepEqual(await page.evaluate(() => window.__shifts), []);
    await page.context().close();
  });
}

test('a search or a subject that leaves cards far down the list shows them at their own height, and the count says how many', async () => {
  const page = await env.open(ENTRIES, { hash: '#/list/o', viewport: { width: 1280, height: 800 }, before: (p) => p.addInitScript(shifts) });
  await page.waitForSelector('#ls a');
  await page.waitForTimeout(500);
  await page.evaluate(() => { window.__shifts = []; });
  await page.fill('#lq', LAST.t);
  assert.deepEqual(await page.evaluate(() => [[...document.querySelectorAll('#ls > a')].map((a) => a.getAttribute('href')), document.querySelector('#ln').textContent]),
    [[`#/t/${LAST.id}`], '1 entry']);
  await frames(page, 3);
  assert.equal(await page.evaluate(() => document.querySelector('#ls b').checkVisibility({ contentVisibilityAuto: true })), true, 'the card is drawn');
  // A subject of the theories: the filtered cards, their heights the true ones.
  await page.fill('#lq', '');
  const g = ENTRIES.find((e) => e.s === 'o' && e.g === 'med').g;
  await page.selectOption('#lg', g);
  const want = THEORIES.filter((e) => e.g === g).map((e) => `#/t/${e.id}`);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#ls > a')].map((a) => a.getAttribute('href'))), want);
  await page.waitForTimeout(300);
  const h = await heights(page);
  assert.deepEqual(h.now, h.full);
  assert.deepEqual(await page.evaluate(() => window.__shifts), []);
  await page.context().close();
});
