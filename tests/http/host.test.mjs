// The executable as a black box over real sockets: the gate, the static tree
// and the server edge's answers to malformed input. Raw requests are used
// where a client library would tidy them (Host values, escapes, methods).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { readFileSync } from 'node:fs';
import { startHost, rawRequest, parseAnswers, underWine, root } from '../support/host.mjs';

let host;
before(async () => { host = await startHost(); });
after(async () => { await host?.stop(); });

const HOST = '127.0.0.1:47811';

async function ask(method, target, { hostHeader = HOST, headers = [], body = '' } = {}) {
  const lines = [`${method} ${target} HTTP/1.1`];
  if (hostHeader !== null) lines.push(`Host: ${hostHeader}`);
  for (const h of headers) lines.push(h);
  if (body) lines.push(`Content-Length: ${Buffer.byteLength(body)}`);
  lines.push('Connection: close', '', '');
  const [answer] = parseAnswers(await rawRequest(lines.join('\r\n') + body));
  assert.ok(answer, `no answer to ${method} ${target}`);
  return answer;
}

const shell = readFileSync(`${root}/www/index.html`, 'utf8').slice(0, 15);

test('the gate and the static tree answer each request by their rules', async () => {
  const rows = [
    // [what it proves, method, target, options, status, expectations]
    ['page address serves the shell', 'GET', '/threadloom/', {}, 200, { type: 'text/html; charset=utf-8', cache: 'no-cache', bodyStarts: shell }],
    ['page with a query reaches the tree', 'GET', '/threadloom/?x=1', {}, 200, { type: 'text/html; charset=utf-8' }],
    ['script with an odd method', 'BREW', '/threadloom/app.js', {}, 200, { type: 'text/javascript; charset=utf-8' }],
    ['stylesheet', 'GET', '/threadloom/style.css', {}, 200, { type: 'text/css; charset=utf-8' }],
    ['icon', 'GET', '/threadloom/icon.png', {}, 200, { type: 'image/png' }],
    ['data script', 'GET', '/threadloom/data/theories-3.js', {}, 200, { type: 'text/javascript; charset=utf-8' }],
    ['index.html goes to the folder', 'GET', '/threadloom/index.html?a=1', {}, 301, { location: './?a=1' }],
    ['data gains its slash', 'GET', '/threadloom/data', {}, 301, { location: 'data/' }],
    ['data/ lists the four scripts', 'GET', '/threadloom/data/', {}, 200, { type: 'text/html; charset=utf-8', bodyHas: ['theories-1.js', 'theories-2.js', 'theories-3.js', 'varnell.js'] }],
    ['a file loses its slash', 'GET', '/threadloom/app.js/', {}, 301, { location: '../app.js' }],
    ['widget is not in the page tree', 'GET', '/threadloom/sl/sayalong.js', {}, 404, { body: '404 page not found\n', cache: null }],
    ['climbing stays inside the page tree', 'GET', '/threadloom/../../sl/sayalong.js', {}, 404, { body: '404 page not found\n' }],
    ['climbing lands on a page file', 'GET', '/threadloom/data/../app.js', {}, 200, { type: 'text/javascript; charset=utf-8' }],
    ['escaped prefix letter', 'GET', '/%74hreadloom/', {}, 404, { body: '404 page not found\n', cache: 'no-cache' }],
    ['escaped NUL in a name', 'GET', '/threadloom/app.js%00', {}, 404, { body: '404 page not found\n' }],
    ['root redirects', 'GET', '/', {}, 302, { location: '/threadloom/', cache: 'no-cache' }],
    ['root query is dropped', 'GET', '/?q=1', {}, 302, { location: '/threadloom/' }],
    ['page path without slash', 'GET', '/threadloom', {}, 302, { location: '/threadloom/' }],
    ['relay path without slash', 'GET', '/sayalong', {}, 302, { location: '/threadloom/' }],
    ['favicon', 'GET', '/favicon.ico', {}, 302, { location: '/threadloom/' }],
    ['capitalised page path', 'GET', '/Threadloom/', {}, 302, { location: '/threadloom/' }],
    ['ping', 'GET', '/ping', {}, 204, { cache: null, bodyEmpty: true }],
    ['ping by POST', 'POST', '/ping', {}, 204, {}],
    ['ping by HEAD', 'HEAD', '/ping', {}, 204, {}],
    ['ping with a foreign origin', 'GET', '/ping', { headers: ['Origin: https://elsewhere.example'] }, 204, {}],
    ['localhost is not our host', 'GET', '/threadloom/', { hostHeader: 'localhost:47811' }, 403, { body: 'not here\n', cache: null }],
    ['host without the port', 'GET', '/threadloom/', { hostHeader: '127.0.0.1' }, 403, { body: 'not here\n' }],
    ['host with a trailing dot', 'GET', '/ping', { hostHeader: '127.0.0.1.:47811' }, 403, { body: 'not here\n' }],
    ['foreign origin', 'GET', '/threadloom/', { headers: ['Origin: https://elsewhere.example'] }, 403, { body: 'not here\n', cache: null }],
    ['opaque origin', 'GET', '/threadloom/app.js', { headers: ['Origin: null'] }, 403, { body: 'not here\n' }],
    ['own origin', 'GET', '/threadloom/app.js', { headers: ['Origin: http://127.0.0.1:47811'] }, 200, {}],
  ];
  for (const [name, method, target, opts, status, want] of rows) {
    const a = await ask(method, target, opts);
    assert.equal(a.status, status, name);
    if (want.type) assert.equal(a.header('content-type'), want.type, name);
    if ('cache' in want) assert.equal(a.header('cache-control') ?? null, want.cache, name);
    if (want.location) assert.equal(a.header('location'), want.location, name);
    if (want.body !== undefined) assert.equal(a.body.toString(), want.body, name);
    if (want.bodyStarts) assert.equal(a.body.toString().slice(0, want.bodyStarts.length), want.bodyStarts, name);
    if (want.bodyEmpty) assert.equal(a.body.length, 0, name);
    for (const s of want.bodyHas || []) assert.ok(a.body.toString().includes(s), `${name}: ${s}`);
    if (status === 404 || status === 403) {
      assert.equal(a.header('content-type'), 'text/plain; charset=utf-8', name);
      assert.equal(a.header('x-content-type-options'), 'nosniff', name);
    }
    assert.equal(a.header('last-modified'), undefined, name);
    assert.equal(a.header('etag'), undefined, name);
  }
});

test('HEAD gives the headers of the file and no body', async () => {
  const get = await ask('GET', '/threadloom/app.js');
  const head = await ask('HEAD', '/threadloom/app.js', {});
  assert.equal(head.status, 200);
  assert.equal(head.header('content-length'), String(get.body.length));
  assert.equal(head.header('content-type'), 'text/javascript; charset=utf-8');
  assert.equal(head.body.length, 0);
});

test('a conditional request still gets the whole file', async () => {
  const a = await ask('GET', '/threadloom/style.css', {
    headers: ['If-Modified-Since: Fri, 01 Jan 2100 00:00:00 GMT', 'If-None-Match: *'],
  });
  assert.equal(a.status, 200);
  assert.ok(a.body.length > 0);
});

test('keep-alive carries several requests on one connection', async () => {
  const req = `GET /ping HTTP/1.1\r\nHost: ${HOST}\r\n\r\nGET /threadloom/data HTTP/1.1\r\nHost: ${HOST}\r\n\r\n` +
    `GET /threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nConnection: close\r\n\r\n`;
  const answers = parseAnswers(await rawRequest(req));
  assert.deepEqual(answers.map((a) => a.status), [204, 301, 200]);
});

test('malformed requests get the edge\'s 400 or an answer by the rules, and the server lives on', async () => {
  const bad = [
    ['escape that does not decode', `GET /threadloom/%zz HTTP/1.1\r\nHost: ${HOST}\r\n\r\n`, 400],
    ['cut escape', `GET /threadloom/app.js%4 HTTP/1.1\r\nHost: ${HOST}\r\n\r\n`, 400],
    ['NUL byte in the request line', `GET /thread\0loom/ HTTP/1.1\r\nHost: ${HOST}\r\n\r\n`, 400],
    ['garbage instead of a request', '\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n', 400],
    ['no Host in HTTP/1.1', 'GET /threadloom/ HTTP/1.1\r\n\r\n', 400],
    ['two Host headers', `GET /threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nHost: ${HOST}\r\n\r\n`, 400],
    ['no Host in HTTP/1.0', 'GET /threadloom/ HTTP/1.0\r\n\r\n', 403],
    ['huge header', `GET /threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nX-Big: ${'a'.repeat(64 * 1024)}\r\n\r\n`, 400],
    ['unknown method', `FROBNICATE /threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nConnection: close\r\n\r\n`, 200],
    ['absolute target names its host', `GET http://localhost:47811/threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nConnection: close\r\n\r\n`, 403],
    ['bad chunked body', `POST /threadloom/ HTTP/1.1\r\nHost: ${HOST}\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n`, 400],
  ];
  for (const [name, text, status] of bad) {
    const answers = parseAnswers(await rawRequest(text, { idleMs: 3000 }));
    assert.ok(answers.length >= 1, `${name}: no answer`);
    assert.equal(answers[0].status, status, name);
    if (status === 400) assert.equal(answers[0].body.toString(), 'bad request\n', name);
  }
  const alive = await ask('GET', '/ping');
  assert.equal(alive.status, 204);
});

// Streams `total` bytes of body after the head and resolves with the answer.
function streamBody(head, total) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(47811, '127.0.0.1');
    const chunks = [];
    let sent = 0;
    const block = Buffer.alloc(64 * 1024, 0x20);
    sock.on('connect', () => {
      sock.write(head);
      const pump = () => {
        while (sent < total) {
          sent += block.length;
          if (!sock.write(block)) return sock.once('drain', pump);
        }
      };
      pump();
    });
    sock.on('data', (d) => chunks.push(d));
    sock.on('error', () => {});
    const timer = setTimeout(() => { sock.destroy(); reject(new Error('no close')); }, 60000);
    sock.on('close', () => { clearTimeout(timer); resolve({ answers: parseAnswers(Buffer.concat(chunks)), sent }); });
  });
}

test('a body without end is answered, never stored, and other connections go on', async () => {
  const slow = net.connect(47811, '127.0.0.1');
  slow.write(`POST /threadloom/app.js HTTP/1.1\r\nHost: ${HOST}\r\nContent-Length: 1000000\r\n\r\nabc`);
  const rssBefore = rss();
  const { answers } = await streamBody(
    `POST /threadloom/app.js HTTP/1.1\r\nHost: ${HOST}\r\nContent-Length: 999999999999\r\n\r\n`, 64 * 1024 * 1024);
  assert.equal(answers[0]?.status, 200);
  assert.equal(answers[0].header('connection'), 'close');
  // While one connection is stuck in its body, another is answered at once.
  assert.equal((await ask('GET', '/ping')).status, 204);
  slow.destroy();
  if (rssBefore !== null) {
    const grown = rss() - rssBefore;
    assert.ok(grown < 32 * 1024 * 1024, `resident memory grew by ${grown} bytes`);
  }
});

test('a body just past the cap is drained and the connection kept', async () => {
  const body = 'x'.repeat(70000);
  const req = `POST /threadloom/style.css HTTP/1.1\r\nHost: ${HOST}\r\nContent-Length: ${body.length}\r\n\r\n${body}` +
    `GET /ping HTTP/1.1\r\nHost: ${HOST}\r\nConnection: close\r\n\r\n`;
  const answers = parseAnswers(await rawRequest(req));
  assert.deepEqual(answers.map((a) => a.status), [200, 204]);
});

function rss() {
  if (underWine) return null;
  try {
    const status = readFileSync(`/proc/${host.proc.pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024;
  } catch {
    return null;
  }
}
