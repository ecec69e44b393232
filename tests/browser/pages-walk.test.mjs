// Every page audited with axe at a phone's width and a desktop's, and two
// readers' walks from home to an entry and a traced thread: one by keyboard
// alone, one by touch alone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { audit } from '../support/axe.mjs';
import { setup } from './pages-fixture.mjs';
import { smallCatalogue } from './web-reference.mjs';

const VN = `window.VN = ${JSON.stringify({
  files: [['The library', 'https://example.org/', 'Where the copies are.']],
  sets: [['1–7', 'January 2026', 'about 3 GB', 'Flight records']],
  time: [['2005', 'The first inquiry.']],
  people: [['Ann Example', '1', 'Financier', 'Named in the records.', 'Convicted.']],
  tiers: { 1: 'Convicted or charged in the abuse' },
  places: [['The ranch', 'New Mexico', 'A property.', 'ranch']],
  claims: [['They all knew.', 'Unproven. Nothing shows it.']],
})};\n`;
const ENTRIES = smallCatalogue().map((e, i) => (i === 0 ? { ...e, o: { wiki: 'Article', vid: 'film', adult: 1, poll: [40, 'agree'], src: [['A source', 'https://example.org/']] } } : e));

let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});

const open = (hash, width, { accepted = false, touch = false } = {}) => env.open(ENTRIES, {
  hash, viewport: { width, height: width < 600 ? 844 : 800 }, context: touch ? { hasTouch: true, isMobile: true } : {},
  before: async (p) => {
    await p.route('**/threadloom/data/varnell.js', (r) => r.fulfill({ contentType: 'text/javascript', body: VN }));
    if (accepted) await p.addInitScript(() => localStorage.setItem('tl18', '1'));
  },
});

const PAGES = [
  ['home', '#/'], ['home with the menu open', '#/', (p) => p.click('.top .menu'), true],
  ['a traced thread', '#/thread/n3/n27'], ['a status list', '#/list/p'], ['a subject list', '#/list/g-gov'],
  ['an entry with the age gate', '#/t/n0'], ['an entry', '#/t/n1'], ['Files behind the gate', '#/varnell'],
  ['Files', '#/varnell', null, false, true], ['the document search', '#/cia'], ['the bigger library', '#/more'],
  ['terms', '#/terms'], ['not found', '#/nothing'], ['the sign-in prompt', '#/t/n1', (p) => p.click('#sub')],
];
for (const width of [390, 1280]) {
  for (const [name, hash, then, phoneOnly, accepted] of PAGES) {
    if (phoneOnly && width > 600) continue;
    test(`${width} px: axe finds no serious or critical issue on ${name}`, async () => {
      const page = await open(hash, width, { accepted });
      await page.waitForTimeout(300);
      if (then) await then(page);
      assert.deepEqual(await audit(page), []);
      await page.context().close();
    });
  }
}

// The keyboard's focus, as a reader would name it.
const at = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return `${a.tagName.toLowerCase()}:${(a.getAttribute('aria-label') || a.textContent || a.placeholder || '').trim().slice(0, 30)}`;
});
async function tabTo(page, pred, what, max = 60) {
  for (let i = 0; i < max; i++) {
    await page.keyboard.press('Tab');
    if (await pred()) return;
  }
  assert.fail(`Tab never reached ${what}; focus at ${await at(page)}`);
}

test('keyboard only: from home through the skip link to the search, an entry, its page and a traced thread on the web', async () => {
  const page = await open('#/', 1280);
  await page.waitForFunction(() => document.querySelector('.webbox.on') && !document.querySelector('.webbox .wait'));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter'); // Skip to content
  assert.equal(await at(page), 'input:Find a theory');
  await page.keyboard.type('Node 12');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.querySelector('.peek h3').textContent), 'Node 12');
  assert.match(await page.evaluate(() => document.querySelector('.webbox .sr').textContent), /^Node 12\./);
  // Into the panel and along a thread.
  await tabTo(page, async () => page.evaluate(() => !!document.activeElement.closest('.peek .threads')), 'a thread button');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'H3');
  const title = await page.evaluate(() => document.querySelector('.peek h3').textContent);
  // The trace from the panel, by its field and button.
  await tabTo(page, async () => page.evaluate(() => document.activeElement.id === 'tt'), 'the trace field');
  await page.keyboard.type('Node 27');
  await tabTo(page, async () => page.evaluate(() => document.activeElement.id === 'tg'), 'the Trace button', 2);
  await page.keyboard.press('Enter');
  assert.match(await page.evaluate(() => document.querySelector('.webbox .sr').textContent), /^Tracing to Node 27\. A thread of \d+ links from /);
  assert.match(await page.evaluate(() => location.hash), /^#\/thread\/n\d+\/n27$/);
  // Open the entry: focus lands on its heading and the change is said.
  await tabTo(page, async () => page.evaluate(() => document.activeElement.textContent === 'Node 27' && !!document.activeElement.closest('#tp')), 'the last step');
  await page.keyboard.press('Enter');
  // The link changes the address; the view follows on the hashchange task.
  await page.waitForFunction(() => document.title === 'Node 27 | Threadloom');
  assert.deepEqual(await page.evaluate(() => [document.activeElement.tagName, document.activeElement.textContent, document.querySelector('#said').textContent, document.title]),
    ['H1', 'Node 27', 'Node 27', 'Node 27 | Threadloom']);
  assert.ok(title);
  // From the entry page: trace back and show it on the web.
  await tabTo(page, async () => page.evaluate(() => document.activeElement.id === 'tt'), 'the entry page\'s trace field');
  await page.keyboard.type('Node 12');
  await page.keyboard.press('Enter');
  await tabTo(page, async () => page.evaluate(() => document.activeElement.textContent === 'Show this thread on the web'), 'the web link');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('.peek #tp li').length > 0);
  assert.equal(await page.evaluate(() => location.hash), '#/thread/n27/n12');
  await page.context().close();
});

test('touch only: on a phone from home by the menu, a tap on the web, the panel, the entry and a traced thread', async () => {
  const page = await open('#/', 390, { touch: true });
  await page.waitForFunction(() => document.querySelector('.webbox.on') && !document.querySelector('.webbox .wait'));
  await page.tap('.top .menu');
  await page.tap('.top nav a:text-is("Theories")');
  await page.waitForFunction(() => location.hash === '#/list/o' && document.title.startsWith('Theories'));
  assert.equal(await page.evaluate(() => document.querySelector('#view h1').textContent), 'Theories');
  await page.tap('.top .menu');
  await page.tap('.top nav a:text-is("The web")');
  await page.waitForFunction(() => document.querySelector('.webbox.on') && !document.querySelector('.webbox .wait'));
  await page.tap('#q');
  await page.fill('#q', 'Node 12');
  await page.press('#q', 'Enter');
  // The panel is in view, and its controls answer taps.
  const top = await page.evaluate(() => document.querySelector('.peek').getBoundingClientRect().top);
  assert.ok(top >= 0 && top < 844 - 60, `the panel at ${top}`);
  await page.tap('.peek .threads button >> nth=0');
  const title = await page.evaluate(() => document.querySelector('.peek h3').textContent);
  await page.tap('.peek #tt');
  await page.fill('.peek #tt', 'Node 27');
  await page.tap('.peek #tg');
  assert.match(await page.evaluate(() => document.querySelector('.webbox .sr').textContent), /^Tracing to Node 27\./);
  await page.tap('.peek a.go');
  // The hash changes with the tap; the entry's page follows on hashchange.
  await page.waitForFunction((t) => document.querySelector('#view h1')?.textContent === t, title);
  assert.equal(await page.evaluate(() => location.hash), '#/t/n11');
  await page.context().close();
});
