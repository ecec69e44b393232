// Fixture catalogues for the page tests, written out in the two source formats
// the shell loads, and a page opener that serves them in place of the shipped
// data. Nothing outside 127.0.0.1 is reachable: every other request is refused.
import { startHost, launchBrowser, PAGE } from '../support/host.mjs';

// One entry as a call of T in the call format.
function q1(s) { return `'${String(s).replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`; }
function q3(s) {
  const t = String(s);
  if (t.includes('`') || t.includes('${')) throw new Error('a back-quoted fixture text cannot hold ` or ${');
  return '`' + t + '`';
}
function lit(v) {
  if (Array.isArray(v)) return `[${v.map(lit).join(', ')}]`;
  if (typeof v === 'number') return String(v);
  if (v && typeof v === 'object') return `{${Object.entries(v).map(([k, x]) => `${k}: ${lit(x)}`).join(', ')}}`;
  return q1(v);
}
export function callFile(entries) {
  return '// fixture\n' + entries.map((e) =>
    `T(${q1(e.id)}, ${q1(e.t)}, ${q1(e.s)}, ${q1(e.g)}, ${q1(e.y ?? '2000')}, ${q3(e.claim ?? 'c')}, ${q3(e.off ?? 'o')}, ${q3(e.side ?? 's')}, ${q1(e.links ?? '')}, ${lit(e.o ?? {})});`).join('\n') + '\n';
}
// Line format: id|title|status|group|year|claim|official|comparison|links|encyclopedia title.
export function lineFile(entries) {
  const rows = entries.map((e) => [e.id, e.t, e.s, e.g, e.y ?? '2000', e.claim ?? 'c', e.off ?? 'o', e.side ?? 's', e.links ?? '', e.wiki ?? ''].join('|'));
  for (const r of rows) if (r.includes('`') || r.includes('\n')) throw new Error('line-format fixture rows cannot hold ` or line breaks');
  if (!rows.length) return '// fixture: no short entries\n'; // an empty string would still be one (empty) line
  return "// fixture\n(function (s) { s.split('\\n').forEach(function (l) { var f = l.split('|'); var o = {noshelf: 1}; if (f[9]) o.wiki = f[9]; T(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], o); }); })(" +
    '`' + rows.join('\n') + '`);\n';
}

// A catalogue of the shipped shape: `total` entries, `dead` of them with one
// neighbour and `links` undirected links, spread over the fifteen used groups
// and the three statuses; deterministic, so one call always gives one catalogue.
export const GROUP_KEYS = ['gov', 'kill', 'flag', 'rule', 'vat', 'vrn', 'ufo', 'med', 'mind', 'tech', 'media', 'cel', 'pol', 'sci', 'hist'];
export function generated({ total = 437, dead = 172, links = 624 } = {}) {
  let seed = 12345;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const es = Array.from({ length: total }, (_, i) => ({
    id: `e${i}`, t: `Entry number ${i}${i % 9 === 0 ? ' with a long title past the cut' : ''}`,
    s: 'pof'[i % 3], g: GROUP_KEYS[(i * 7) % GROUP_KEYS.length], y: String(1900 + (i % 120)),
    claim: `Claim ${i}`, off: `Official ${i}`, side: `Side ${i}`, L: [],
  }));
  const key = new Set();
  const link = (a, b) => {
    const k = a < b ? `${a}-${b}` : `${b}-${a}`;
    if (a === b || key.has(k)) return false;
    key.add(k); es[a].L.push(`e${b}`); return true;
  };
  const core = total - dead;
  // A ring through the core entries keeps each of them at two neighbours or more.
  for (let i = 1; i < core; i++) link(i, i - 1);
  link(0, core - 1);
  // Each dead end hangs from one core entry.
  for (let i = core; i < total; i++) link(i, Math.floor(rnd() * core));
  // The rest of the links join core entries at random.
  while (key.size < links) link(Math.floor(rnd() * core), Math.floor(rnd() * core));
  return es.map(({ L, ...e }) => ({ ...e, links: L.join(' ') }));
}

// Splits entries over the three data files: `line: true` entries go to the
// line-format third file, the rest alternate over the two call-format files.
export function dataFiles(entries) {
  const calls = entries.filter((e) => !e.line);
  const lines = entries.filter((e) => e.line);
  const half = Math.ceil(calls.length / 2);
  return {
    'theories-1.js': callFile(calls.slice(0, half)),
    'theories-2.js': callFile(calls.slice(half)),
    'theories-3.js': lineFile(lines),
  };
}

export const VN = 'window.VN = {files: [], sets: [], time: [], people: [], tiers: {}, places: [], claims: []};\n';

// Serves `entries` as the catalogue; the widget is answered with an empty
// script so that it neither loads nor waits on a voice service.
export async function serveCatalogue(page, entries, { extra = {} } = {}) {
  const files = { ...dataFiles(entries), 'varnell.js': VN, ...extra };
  await page.route(/^https?:\/\/(?!127\.0\.0\.1:47811\/).*/, (r) => r.abort());
  await page.route('**/threadloom/data/*.js', (r) => {
    const name = new URL(r.request().url()).pathname.split('/').pop();
    if (name in files) {
      if (files[name] === null) return r.fulfill({ status: 404, body: '' });
      return r.fulfill({ contentType: 'text/javascript; charset=utf-8', body: files[name] });
    }
    return r.continue();
  });
  await page.route('**/sayalong/sayalong.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
}

// Resolves once the page has run `n` animation frames: what a change asked
// for is then drawn.
export function frames(page, n = 2) {
  return page.evaluate((k) => new Promise((ok) => { (function f(i) { if (!i) ok(); else requestAnimationFrame(() => f(i - 1)); })(k); }), n);
}

// One host and one browser per test file; `open` gives a fresh page on them.
export async function setup() {
  const host = await startHost();
  const browser = await launchBrowser();
  const errors = [];
  return {
    host, browser, errors,
    // The test's network namespace has no interface but loopback, so the
    // browser would always report being offline: `online` says what it reports.
    async open(entries, { hash = '', viewport = { width: 1280, height: 900 }, context = {}, before, online = true } = {}) {
      const ctx = await browser.newContext({ viewport, ...context });
      await ctx.addInitScript((on) => { Object.defineProperty(Navigator.prototype, 'onLine', { get: () => on, configurable: true }); }, online);
      const page = await ctx.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      await serveCatalogue(page, entries);
      if (before) await before(page);
      await page.goto(PAGE + hash);
      return page;
    },
    async close() {
      await browser.close();
      await host.stop();
    },
  };
}

// Texts that would run or break markup if any view forgot to escape them.
export const HOSTILE = [
  `<img src=x onerror="window.__pwned=1">`,
  `"><svg onload="window.__pwned=1">`,
  `Tom & Jerry's "quoted" <b>bold</b>`,
  `'><script>window.__pwned=1</script>`,
];
