// Relay benchmarks, run by hand (never a test). In a network namespace of
// its own so that port 47811 is free:
//
//   cmake --build --preset linux
//   TL_BIN=$PWD/build/linux/threadloom TL_ROOT=$PWD tests/support/isolated node bench/relay/run.mjs
//
// Add TL_WINE=1 and TL_BIN=$PWD/build/windows/Threadloom.exe for the Windows
// build under wine. It prints two ratios:
//   1. a cached clip against a static file of the same size (goal: at most 1.5)
//   2. the median time a synthesis through the relay adds to the same request
//      sent straight to the service (goal: under 1 ms)
import http from 'node:http';
import { performance } from 'node:perf_hooks';
import { startHost, PORT } from '../../tests/support/host.mjs';
import { startFakeVoice, hostCache, clipPath } from '../../tests/support/fake-voice.mjs';

const ROUNDS = Number(process.env.ROUNDS || 3000);
const WARMUP = 300;

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });

// One request over a kept-alive connection; resolves with the body.
function request(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path, agent,
      headers: body ? { 'Content-Length': Buffer.byteLength(body) } : {} }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => (res.statusCode === 200 ? resolve(Buffer.concat(chunks)) : reject(new Error(`${path}: ${res.statusCode}`))));
    });
    req.on('error', reject);
    req.end(body);
  });
}

// Per-request times in milliseconds, after a warm-up.
async function times(fn) {
  for (let i = 0; i < WARMUP; i++) await fn();
  const out = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t = performance.now();
    await fn();
    out.push(performance.now() - t);
  }
  return out.sort((a, b) => a - b);
}
const median = (xs) => xs[Math.floor(xs.length / 2)];
const fmt = (ms) => `${(ms * 1000).toFixed(0)} µs`;

const voice = await startFakeVoice({ port: 47900 });
const cache = hostCache();
const host = await startHost({ env: { ...cache.env, TL_UPSTREAM: voice.url } });
try {
  // The largest static file of the built tree among these.
  let stat = null;
  for (const path of ['/threadloom/app.js', '/threadloom/data/theories-1.js', '/threadloom/data/theories-2.js',
    '/threadloom/data/varnell.js', '/threadloom/style.css', '/threadloom/icon.png']) {
    try {
      const b = await request(PORT, 'GET', path);
      if (!stat || b.length > stat.size) stat = { path, size: b.length };
    } catch { /* not in this build */ }
  }
  await request(PORT, 'GET', '/sayalong/sayalong-tts.php');
  const domain = new URLSearchParams(voice.requests[0].query).get('site');
  const key = '0123456789abcdef0123456789abcdef01234567';
  cache.write(clipPath(domain, 'en', key), Buffer.alloc(stat.size, 0x55));
  const clip = `/sayalong/audio/127.0.0.1/threadloom/en/${key}.mp3`;
  if ((await request(PORT, 'GET', clip)).length !== stat.size) throw new Error('the clip is not the cached one');
  const before = voice.requests.length;

  const staticTimes = await times(() => request(PORT, 'GET', stat.path));
  const clipTimes = await times(() => request(PORT, 'GET', clip));
  if (voice.requests.length !== before) throw new Error('a cached clip reached the service');
  console.log(`cached clip vs static file, ${stat.size} bytes (${stat.path}), ${ROUNDS} requests each:`);
  console.log(`  static median ${fmt(median(staticTimes))}, clip median ${fmt(median(clipTimes))}, ` +
    `ratio ${(median(clipTimes) / median(staticTimes)).toFixed(2)} (goal <= 1.5)`);

  // Syntheses answered at once by the service: through the relay, then
  // straight, with the body the relay sends on. Each text is new, as the
  // widget only asks for a synthesis when no clip is kept, so each store
  // makes a new file.
  const audio = Buffer.alloc(16384, 0x33);
  voice.setScript((r) => r.method === 'POST' && { type: 'audio/mpeg', body: audio });
  let n = 0;
  const speech = (i) => ({ text: `Paragraph number ${i} of the guide.`, lang: 'en', voice: 'corvel' });
  const upstream = (i) => JSON.stringify({ lang: 'en', page: '/threadloom/', site: domain, text: speech(i).text, voice: 'corvel' });
  await request(PORT, 'POST', '/sayalong/sayalong-tts.php', JSON.stringify(speech(-1)));
  if (voice.requests.at(-1).body.toString() !== upstream(-1)) throw new Error('the upstream body differs');
  const direct = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const straight = (body) => new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: voice.port, method: 'POST', path: '/sayalong/sayalong-tts.php', agent: direct,
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) } }, (res) => {
      res.on('data', () => {});
      res.on('end', resolve);
    });
    req.on('error', reject);
    req.end(body);
  });
  const relayTimes = await times(() => request(PORT, 'POST', '/sayalong/sayalong-tts.php', JSON.stringify(speech(n++))));
  n = 0;
  const straightTimes = await times(() => straight(upstream(n++)));
  direct.destroy();
  const added = median(relayTimes) - median(straightTimes);
  console.log(`synthesis through the relay vs straight to the service, ${ROUNDS} requests each:`);
  console.log(`  straight median ${fmt(median(straightTimes))}, relay median ${fmt(median(relayTimes))}, ` +
    `added ${fmt(added)} (goal < 1000 µs), ratio ${added.toFixed(2)} of the goal`);
} finally {
  agent.destroy();
  await host.stop();
  await voice.stop();
  cache.remove();
}
