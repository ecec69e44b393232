// Accessibility audit with axe-core of the views that reach outside services
// and of the Files section, each with its content in place: no serious or
// critical violation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { audit } from '../support/axe.mjs';
import { setup, extractAnswer, membersAnswer, searchAnswer, json } from './fixtures/online/services.mjs';

const ENTRIES = [
  { id: 'varnell', t: 'Varnell', s: 'o', g: 'vrn', o: { wiki: 'Article', ia: ['doc-1'], cia: 'x', vid: 'y' } },
  { id: 'grim', t: 'Grim', s: 'p', g: 'kill', o: { cia: 'x', adult: 1 } },
];
const VN = `window.VN = ${JSON.stringify({
  files: [['Library', 'https://www.justice.gov/', 'The library.']],
  sets: [['1–7', 'Dec 2025', 'about 3 GB', 'Photos']],
  time: [['2005', 'Police inquiry.']],
  people: [['Ann One', '1', 'Associate', 'Convicted', 'Serving a sentence']],
  tiers: { 1: 'Convicted or charged in the abuse' },
  places: [['Ranch', 'New Mexico', 'Remote ranch', 'ranch']],
  claims: [['A claim', 'Proven. It happened.']],
})};\n`;
const services = {
  wiki: (r, u) => (u.searchParams.get('list')
    ? r.fulfill(json(membersAnswer(u.searchParams.get('cmtype') === 'page' ? ['Moon landing', 'Zed hoax'] : [])))
    : r.fulfill(json(extractAnswer([u.searchParams.get('titles')], { articles: { Article: { extract: 'One.\nTwo.', thumb: 'https://upload.wikimedia.org/a.jpg' }, 'Moon landing': { extract: 'It happened.' } } })))),
  archive: (r) => r.fulfill(json(searchAnswer([{ identifier: 'a1', title: 'A document' }, { identifier: 'a2', title: 'A film' }]))),
};

let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});

const accepted = () => localStorage.setItem('tl18', '1');

for (const [name, hash, opts, then] of [
  ['the age gate on the Files section', '#/varnell', {}, (p) => p.waitForSelector('.gate')],
  ['the Files section with the glossary open', '#/varnell', { init: accepted }, async (p) => { await p.fill('#vq', ' '); }],
  ['an entry with its article and shelf', '#/t/varnell', {}, async (p) => { await p.waitForSelector('#wk p'); await p.waitForSelector('#sh small'); }],
  ['an adult entry behind the gate', '#/t/grim', {}, (p) => p.waitForSelector('#sh .gate')],
  ['the document search with results and the viewer', '#/cia', {}, async (p) => { await p.click('#cr button[data-ia]'); }],
  ['the library with an article open', '#/more', {}, async (p) => { await p.click('#ml a:has-text("Moon landing")'); await p.waitForSelector('#wk p'); }],
]) {
  test(`no serious or critical violation: ${name}`, async () => {
    const page = await env.open(ENTRIES, { hash, vn: VN, services, ...opts });
    await then(page);
    assert.deepEqual(await audit(page), []);
    await page.context().close();
  });
}
