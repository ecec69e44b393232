// Accessibility audit with axe-core of the home page (with its web), a list,
// an entry page, the terms page and the open sign-in prompt: no serious or
// critical violation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { audit } from '../support/axe.mjs';
import { setup } from './pages-fixture.mjs';
import { smallCatalogue } from './web-reference.mjs';

const ENTRIES = smallCatalogue().map((e, i) => (i === 0
  ? { ...e, o: { wiki: 'Article', vid: 'film', varnell: 1, poll: [40, 'of people agree (Survey 2020)'], src: [['A source', 'https://example.org/'], ['Home page', '../about/']] } }
  : e));

let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});


for (const [name, hash, then] of [
  ['home', '#/'],
  ['a status list', '#/list/o'],
  ['a subject list', '#/list/g-gov'],
  ['an entry page', '#/t/n0'],
  ['a dead-end entry page', '#/t/n30'],
  ['the terms page', '#/terms'],
  ['the sign-in prompt', '#/t/n0', (p) => p.click('#sub')],
  ['the web with the peek open', '#/', async (p) => { await p.fill('#q', 'Node 1'); await p.press('#q', 'Enter'); }],
]) {
  test(`no serious or critical violation: ${name}`, async () => {
    const page = await env.open(ENTRIES, { hash });
    if (then) await then(page);
    assert.deepEqual(await audit(page), []);
    await page.context().close();
  });
}
