// Threadloom's pages: the catalogue index, the router and its views, the web,
// and the sign-in prompt. One strict-mode function, so none of its names leak
// into the page; the catalogue arrives in window.TL through the bootstrap's T.
(function () {
  'use strict';

  // ---- Helpers -----------------------------------------------------------

  function $(sel) { return document.querySelector(sel); }

  var ESC = {'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;'};
  function esc(v) { return v == null ? '' : String(v).replace(/[&<>"']/g, function (c) { return ESC[c]; }); }

  var store = {
    get: function (k) {
      try { var v = window.localStorage.getItem(k); return v === null ? undefined : v; } catch (e) { return undefined; }
    },
    set: function (k, v) { try { window.localStorage.setItem(k, v); } catch (e) { /* storage refused: nothing to keep */ } },
  };

  // The home website; the embed step puts the build's origin here.
  var HOME = '@TL_HOME_ORIGIN@';
  var SITE = HOME + '/';
  var CONTACT = '@TL_CONTACT_EMAIL@';

  // A source address goes into a link only when it stays on the web: a
  // javascript: or data: address in the catalogue must never become clickable.
  function safeHref(addr) {
    try { return /^https?:$/.test(new URL(addr, document.baseURI).protocol); } catch (e) { return false; }
  }

  // ---- Data --------------------------------------------------------------

  var TL = Array.isArray(window.TL) ? window.TL : [];
  var ST = {p: 'Proven', o: 'Theory', f: 'Proven false'};
  var SYM = {p: '●', o: '○', f: '◇'};
  var COL = {p: '#62c29a', o: '#e8b04b', f: '#93a1b5'};
  var G = [
    ['gov', 'Government & spies'], ['kill', 'Assassinations & deaths'], ['flag', 'False flags & war'],
    ['rule', 'Secret rulers'], ['vat', 'The Vatican'], ['vrn', 'Varnell'], ['ufo', 'Space & UFOs'],
    ['med', 'Health & medicine'], ['mind', 'Mind & reality'], ['tech', 'Technology'],
    ['media', 'Media & propaganda'], ['cel', 'Celebrities'], ['pol', 'Politics & elections'],
    ['sci', 'Science & nature'], ['hist', 'Lost history'], ['add', 'Added by members'],
  ];
  var GI = new Map(G.map(function (g, i) { return [g[0], i]; }));
  function glabel(key) { var i = GI.get(key); return i === undefined ? '' : G[i][1]; }

  // A Map, so that ids such as "constructor" coming from a hash find nothing.
  var by = new Map();

  function index() {
    by.clear();
    TL.forEach(function (n) { by.set(n.id, n); });
    TL.forEach(function (n) { n.adj = new Set(); });
    TL.forEach(function (n) {
      (n.links || []).forEach(function (l) {
        if (by.has(l) && l !== n.id) { n.adj.add(l); by.get(l).adj.add(n.id); }
      });
    });
  }

  function opt(n) { return n.o && typeof n.o === 'object' ? n.o : {}; }

  // ---- Views -------------------------------------------------------------

  var stop = null;

  function status(n) {
    return '<span class="st ' + esc(n.s) + '">' + esc(SYM[n.s]) + ' ' + esc(ST[n.s]) + '</span>';
  }

  function route() {
    if (stop) { var s = stop; stop = null; s(); }
    var h = window.location.hash.replace(/^#/, '').replace(/^\//, '');
    var parts = h.split('/');
    var r = parts[0], a = parts[1];
    window.scrollTo(0, 0);
    if (r === 't' && by.has(a)) entry(by.get(a));
    else if (r === 'list') list(a ? a : 'o');
    else if (r === 'varnell') varnell();
    else if (r === 'cia') cia();
    else if (r === 'more') more();
    else if (r === 'terms') terms();
    else home();
  }

  function home() {
    var count = new Map();
    TL.forEach(function (n) { count.set(n.g, (count.get(n.g) || 0) + 1); });
    $('#view').innerHTML =
      '<div class="intro"><h1>Follow the thread.</h1><p class="lede">' + TL.length +
      ' conspiracy theories on one web. Tap any point to read what people claim beside the official account, then follow a thread to the next.</p></div>' +
      webFrame() +
      '<div class="wrap"><h2>Keep it offline</h2><p><button id="sv">Save articles for offline</button></p>' +
      '<h2>Browse by subject</h2><div class="list">' +
      G.filter(function (g) { return count.get(g[0]); }).map(function (g) {
        return '<a href="#/list/g-' + esc(g[0]) + '"><b>' + esc(g[1]) + '</b><small>' + count.get(g[0]) + ' entries</small></a>';
      }).join('') + '</div></div>';
    var sv = $('#sv');
    sv.onclick = function () { saveAll(sv); };
    web();
  }

  var LISTS = {
    o: ['Theories', 'Claims that are still argued over, or that nobody has settled.'],
    p: ['Proven', 'Once dismissed, later confirmed by documents, courts or confessions.'],
    f: ['Proven false', 'Claims the evidence has ruled out, and why people believed them.'],
  };

  function list(k) {
    var subject = k.slice(0, 2) === 'g-' && k.length > 2;
    var key = subject ? k.slice(2) : k;
    var head = subject
      ? [GI.has(key) ? glabel(key) : 'Entries', 'Everything on the web under this subject.']
      : LISTS[Object.prototype.hasOwnProperty.call(LISTS, key) ? key : 'o'];
    var items = TL.filter(function (n) { return subject ? n.g === key : n.s === key; });
    var groups = subject ? [] : G.filter(function (g) { return items.some(function (n) { return n.g === g[0]; }); });
    $('#view').innerHTML =
      '<div class="wrap"><h1>' + esc(head[0]) + '</h1><p class="lede">' + esc(head[1]) + '</p><div class="bar">' +
      '<input id="lq" type="search" aria-label="Search" placeholder="Search these ' + items.length + ' entries">' +
      (subject ? '' : '<select id="lg" aria-label="Subject"><option value="">All subjects</option>' +
        groups.map(function (g) { return '<option value="' + esc(g[0]) + '">' + esc(g[1]) + '</option>'; }).join('') + '</select>') +
      '<button id="add">Suggest a theory</button></div><div id="ls" class="list"></div></div>';
    // Title, claim, official account and comparison joined with nothing between.
    var hay = items.map(function (n) { return (String(n.t) + n.claim + n.off + n.side).toLowerCase(); });
    var lq = $('#lq'), lg = $('#lg'), ls = $('#ls');
    function draw() {
      var q = lq.value.toLowerCase();
      var g = lg ? lg.value : '';
      var html = '';
      items.forEach(function (n, i) {
        if ((g && n.g !== g) || (q && hay[i].indexOf(q) < 0)) return;
        html += '<a href="#/t/' + esc(n.id) + '">' + status(n) + '<b>' + esc(n.t) + '</b><small>' +
          esc(n.y) + ' · ' + esc(glabel(n.g)) + '</small></a>';
      });
      ls.innerHTML = html || '<div>No entries match that search.</div>';
    }
    lq.oninput = draw;
    if (lg) lg.onchange = draw;
    $('#add').onclick = function () { submit(''); };
    draw();
  }

  function entry(n) {
    var o = opt(n);
    document.title = n.t + ' | Threadloom';
    var h = '<div class="wrap"><p>' + status(n) + ' <small>' + esc(n.y) + ' · <a href="#/list/g-' + esc(n.g) + '">' +
      esc(glabel(n.g)) + '</a></small></p><h1>' + esc(n.t) + '</h1>';
    if (Array.isArray(o.poll)) {
      var pct = Number(o.poll[0]);
      var w = isFinite(pct) ? Math.max(0, Math.min(100, pct)) : 0;
      h += '<div class="poll"><div class="track"><i style="width:' + w + '%"></i></div><p>' + esc(o.poll[0]) + '% ' + esc(o.poll[1]) + '</p></div>';
    }
    h += '<div class="vs"><div class="b"><h2>What people claim</h2><p>' + esc(n.claim) + '</p></div>' +
      '<div class="q"><h2>The official account</h2><p>' + esc(n.off) + '</p></div></div>' +
      '<div class="side"><h2>Side by side</h2><p>' + esc(n.side) + '</p></div>';
    if (o.varnell) h += '<p><a class="btn go" href="#/varnell">Open the Varnell section</a></p>';
    var threads = Array.from(n.adj).map(function (id) {
      return '<a class="btn" href="#/t/' + esc(id) + '">' + esc(by.get(id).t) + '</a>';
    }).join('');
    h += '<h2>Follow the thread</h2><div class="threads">' + (threads || 'No threads yet.') + '</div>';
    if (o.wiki) h += '<h2>Read more here</h2><div class="wiki" id="wk">Loading the article…</div>';
    var hasShelf = !o.noshelf && !!(o.vid || o.cia || o.ia);
    if (hasShelf) h += '<h2>Documents and film</h2><div id="sh"></div>';
    if (Array.isArray(o.src)) {
      h += '<h2>Official sources</h2><div class="threads">' + o.src.map(function (pair) {
        var label = esc(pair && pair[0]), addr = String(pair && pair[1] != null ? pair[1] : '');
        var href = addr.slice(0, 3) === '../' ? SITE + addr.slice(3) : addr;
        if (!safeHref(href)) return '<span class="btn">' + label + '</span>';
        var away = addr.slice(0, 4) === 'http' ? ' target="_blank" rel="noopener"' : '';
        return '<a class="btn" href="' + esc(href) + '"' + away + '>' + label + '</a>';
      }).join('') + '</div>';
    }
    h += '<div class="dead"><h2>' + (n.adj.size <= 1 ? 'This thread ends here. Submit your input here' : 'Submit your input here') +
      '</h2><p>Know something that belongs on this thread, or a correction?</p><button class="go" id="sub">Submit your input</button></div></div>';
    $('#view').innerHTML = h;
    $('#sub').onclick = function () { submit(n.id); };
    if (o.wiki) wiki(o.wiki);
    var sh = $('#sh');
    if (sh) {
      if (!navigator.onLine) sh.innerHTML = '<p>Films and scanned documents need the internet.</p>';
      else if (o.adult) gate(sh, function () { shelf(sh, n); });
      else shelf(sh, n);
    }
  }

  // Sections that the article store, the archive shelf, the bigger library and
  // the Files section fill in; until then they leave their blocks as written.
  function saveAll(btn) { /* article store: saves every encyclopedia title for offline reading */ }
  function wiki(title) { /* article store: fills #wk with the article's introduction */ }
  function shelf(el, n) { /* archive shelf: fills el with the entry's documents and film */ }
  function gate(el, then) { /* age gate: asks once, then calls then() */ }
  function cia() { pending('CIA documents'); }
  function more() { pending('Bigger library'); }
  function varnell() { pending('Varnell files'); }
  function pending(title) {
    $('#view').innerHTML = '<div class="wrap"><h1>' + esc(title) + '</h1><p class="lede">This section is not in this build.</p></div>';
  }

  // ---- The web -------------------------------------------------------------

  function webFrame() {
    return '<div class="webbox"><canvas role="img" aria-label="Web of connected theories. Use the search or the lists above for a text version."></canvas>' +
      '<div class="tools"><input id="q" list="all" placeholder="Find a theory" aria-label="Find a theory"><datalist id="all">' +
      TL.map(function (n) { return '<option value="' + esc(n.t) + '"></option>'; }).join('') + '</datalist>' +
      '<button id="zi" aria-label="Zoom in">+</button><button id="zo" aria-label="Zoom out">−</button><button id="rnd">Surprise me</button></div>' +
      '<div class="key"><span class="st p">● Proven</span><span class="st o">○ Theory</span><span class="st f">◇ Proven false</span><span>▢ Dead end: add to it</span></div>' +
      '<div class="peek" hidden></div></div>';
  }

  // The force layout over flat arrays: X and Y are the positions in N order,
  // EA and EB the ends of each edge, REST its rest length. Positions change in
  // place, pair after pair, so that later pairs see the moves of earlier ones.
  function relax(X, Y, EA, EB, REST) {
    var n = X.length, m = EA.length;
    for (var t = 0; t < 320; t++) {
      var k = 1 - t / 320;
      for (var i = 0; i < n; i++) {
        var ax = X[i], ay = Y[i];
        for (var j = i + 1; j < n; j++) {
          var dx = ax - X[j], dy = ay - Y[j];
          var q = dx * dx + dy * dy + 0.01;
          if (q < 490000) {
            var f = Math.min(14, 9500 / q) * k, l = Math.sqrt(q);
            var mx = dx / l * f, my = dy / l * f;
            ax += mx; ay += my;
            X[j] -= mx; Y[j] -= my;
          }
        }
        var c = 1 - 0.0022 * k;
        X[i] = ax * c; Y[i] = ay * c;
      }
      for (var e = 0; e < m; e++) {
        var a = EA[e], b = EB[e];
        var sx = X[b] - X[a], sy = Y[b] - Y[a];
        var sl = Math.sqrt(sx * sx + sy * sy);
        if (sl === 0) sl = 1;
        var sf = (sl - REST[e]) * 0.03 * k;
        var ux = sx / sl * sf, uy = sy / sl * sf;
        X[a] += ux; Y[a] += uy;
        X[b] -= ux; Y[b] -= uy;
      }
    }
  }

  function web() {
    var box = $('.webbox'), cv = box.querySelector('canvas'), peek = box.querySelector('.peek');
    var ctx = cv.getContext('2d');
    var d = window.devicePixelRatio || 1;

    // Nodes: the entries in catalogue order, then a stub for every dead end.
    var N = [], idx = new Map(), E = [];
    TL.forEach(function (n, i) {
      var gi = GI.has(n.g) ? GI.get(n.g) : -1;
      var a = gi / 16 * 6.283, R = 900 + (97 * i % 500);
      var o = {n: n, x: Math.cos(a) * R + ((53 * i % 160) - 80), y: Math.sin(a) * R + ((71 * i % 160) - 80),
        r: 5 + 3.2 * Math.sqrt(n.adj.size), dead: null, i: i, w: -1};
      N.push(o);
      idx.set(n.id, o);
    });
    var entries = N.length;
    N.slice(0, entries).forEach(function (o) {
      o.n.adj.forEach(function (id) { if (o.n.id < id) E.push([o, idx.get(id)]); });
    });
    var links = E.length;
    for (var s = 0; s < entries; s++) {
      var en = N[s];
      if (en.n.adj.size > 1) continue;
      var stub = {n: {adj: new Set()}, x: en.x * 1.12, y: en.y * 1.12, r: 8, dead: en.n.id, i: N.length, w: -1};
      N.push(stub);
      E.push([en, stub]);
    }
    var stubOf = new Map();
    N.forEach(function (o) { if (o.dead !== null) stubOf.set(o.dead, o); });

    var t0 = performance.now();
    var X = new Float64Array(N.length), Y = new Float64Array(N.length);
    N.forEach(function (o, i) { X[i] = o.x; Y[i] = o.y; });
    var EA = new Int32Array(E.length), EB = new Int32Array(E.length), REST = new Float64Array(E.length);
    E.forEach(function (e, i) { EA[i] = e[0].i; EB[i] = e[1].i; REST[i] = i >= links ? 70 : 150; });
    relax(X, Y, EA, EB, REST);
    var x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
    N.forEach(function (o, i) {
      o.x = X[i] * 1.5; o.y = Y[i];
      if (o.x < x0) x0 = o.x; if (o.x > x1) x1 = o.x;
      if (o.y < y0) y0 = o.y; if (o.y > y1) y1 = o.y;
    });
    if (!N.length) { x0 = x1 = y0 = y1 = 0; }
    var cxm = (x0 + x1) / 2, cym = (y0 + y1) / 2;
    try { performance.measure('web layout', {start: t0, end: performance.now()}); } catch (e) { /* timing is a bonus */ }

    // Label candidates without a focus: most neighbours first, ties in catalogue order.
    var ranked = N.slice(0, entries).sort(function (a, b) { return b.n.adj.size - a.n.adj.size || a.i - b.i; });

    var W = 0, H = 0, z = 1, ox = 0, oy = 0, sel = null, hov = null;
    var P = new Map(), mv = 0, pd = 0;

    function clampZ(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }

    function size(first) {
      W = box.clientWidth; H = box.clientHeight;
      cv.width = W * d; cv.height = H * d;
      if (first === true) {
        var floor = W < 700 ? 0.3 : 0.28;
        z = Math.max(floor, Math.min(W / (x1 - x0 + 120), H / (y1 - y0 + 120)));
        ox = W / 2 - cxm * z; oy = H / 2 - cym * z;
      }
      draw();
    }

    function near(o, F) {
      return !F || o === F || (o.dead === null ? F.n.adj.has(o.n.id) : o.dead === F.n.id);
    }

    function label(o) {
      var t = String(o.n.t);
      return t.length > 34 ? t.slice(0, 32) + '…' : t;
    }

    function draw() {
      var F = sel || hov;
      ctx.setTransform(d, 0, 0, d, 0, 0);
      ctx.clearRect(0, 0, W, H);
      ctx.globalAlpha = 1;
      var dim = F ? 'rgba(210,73,58,0.14)' : 'rgba(210,73,58,0.42)';
      for (var e = 0; e < E.length; e++) {
        var a = E[e][0], b = E[e][1];
        if (F && (a === F || b === F)) { ctx.strokeStyle = '#ff6a55'; ctx.lineWidth = 2; } else { ctx.strokeStyle = dim; ctx.lineWidth = 1; }
        ctx.beginPath();
        ctx.moveTo(a.x * z + ox, a.y * z + oy);
        ctx.lineTo(b.x * z + ox, b.y * z + oy);
        ctx.stroke();
      }
      var zr = clampZ(z, 0.55, 1.3), big = z > 0.85;
      ctx.textAlign = 'center';
      for (var i = 0; i < N.length; i++) {
        var o = N[i], sx = o.x * z + ox, sy = o.y * z + oy;
        if (sx < -80 || sx > W + 80 || sy < -40 || sy > H + 40) continue;
        ctx.globalAlpha = near(o, F) ? 1 : 0.28;
        if (o.dead !== null) {
          var bw = big ? 146 : 8, bh = big ? 24 : 6;
          ctx.fillStyle = '#14181c';
          ctx.fillRect(sx - bw / 2, sy - bh / 2, bw, bh);
          ctx.setLineDash([4, 3]);
          ctx.strokeStyle = '#d2493a';
          ctx.lineWidth = 1.5;
          ctx.strokeRect(sx - bw / 2, sy - bh / 2, bw, bh);
          ctx.setLineDash([]);
          if (big) {
            ctx.fillStyle = '#eee8da';
            ctx.font = '13px "Segoe UI", sans-serif';
            ctx.fillText('Submit your input here', sx, sy + 4);
          }
          continue;
        }
        var st = o.n.s, col = COL[st] || COL.o, rr = o.r * zr;
        ctx.beginPath();
        if (st === 'f') {
          ctx.moveTo(sx, sy - rr); ctx.lineTo(sx + rr, sy); ctx.lineTo(sx, sy + rr); ctx.lineTo(sx - rr, sy); ctx.closePath();
        } else {
          ctx.arc(sx, sy, rr, 0, Math.PI * 2);
        }
        ctx.fillStyle = st === 'p' || st === 'f' ? col : '#14181c';
        ctx.fill();
        ctx.lineWidth = 2.5;
        ctx.strokeStyle = col;
        ctx.stroke();
      }
      ctx.globalAlpha = 1;
      ctx.font = '14px "Segoe UI", sans-serif';
      ctx.lineWidth = 5;
      ctx.lineJoin = 'round';
      ctx.strokeStyle = '#101418';
      ctx.fillStyle = '#eee8da';
      var cand = F ? [F].concat(ranked.filter(function (c) { return F.n.adj.has(c.n.id); })) : ranked;
      var placed = [];
      for (var c = 0; c < cand.length; c++) {
        var p = cand[c], ax = p.x * z + ox, ay = p.y * z + oy + p.r * zr + 15;
        if (ax < 0 || ax > W || ay < 0 || ay > H) continue;
        var text = label(p);
        if (p.w < 0) p.w = ctx.measureText(text).width; // one font, so one width per title
        var hw = p.w / 2 + 6, clash = false;
        if (p !== F) {
          for (var k = 0; k < placed.length; k += 3) {
            if (Math.abs(ax - placed[k]) < hw + placed[k + 2] && Math.abs(ay - placed[k + 1]) < 19) { clash = true; break; }
          }
          if (clash) continue;
        }
        placed.push(ax, ay, hw);
        ctx.strokeText(text, ax, ay);
        ctx.fillText(text, ax, ay);
      }
    }

    function framePoint(e) {
      var rc = cv.getBoundingClientRect();
      return {x: e.clientX - rc.left, y: e.clientY - rc.top};
    }

    function hit(e) {
      var pt = framePoint(e), best = null, bd = 24;
      for (var i = 0; i < N.length; i++) {
        var o = N[i], dx = Math.abs(o.x * z + ox - pt.x), dy = o.y * z + oy - pt.y;
        if (o.dead !== null && z > 0.85) dx = Math.max(0, dx - 73);
        var dist = Math.sqrt(dx * dx + dy * dy);
        if (dist < bd) { bd = dist; best = o; }
      }
      return best;
    }

    function zoom(f, x, y) {
      if (x === undefined) { x = W / 2; y = H / 2; }
      var nz = clampZ(z * f, 0.2, 3);
      ox = x - (x - ox) / z * nz;
      oy = y - (y - oy) / z * nz;
      z = nz;
      draw();
    }

    function pick(o) {
      if (!o) { sel = null; peek.hidden = true; draw(); return; }
      if (o.dead !== null) { submit(o.dead); return; }
      var n = o.n;
      sel = o;
      peek.hidden = false;
      var ids = Array.from(n.adj);
      peek.innerHTML = status(n) + '<h3>' + esc(n.t) + '</h3><p>' + esc(String(n.claim == null ? '' : n.claim).slice(0, 190)) + '…</p>' +
        '<p><a class="btn go" href="#/t/' + esc(n.id) + '">Open this theory</a></p><p>Threads:</p><div class="threads">' +
        ids.map(function (id, i) { return '<button data-i="' + i + '">' + esc(by.get(id).t) + '</button>'; }).join('') + '</div>';
      Array.prototype.forEach.call(peek.querySelectorAll('button[data-i]'), function (b) {
        b.onclick = function () { fly(idx.get(ids[Number(b.dataset.i)])); };
      });
      draw();
    }

    function fly(o) {
      if (z < 0.9) z = 0.9;
      var wide = W > 800;
      ox = W / 2 - (wide ? 150 : 0) - o.x * z;
      oy = H / 2 - (wide ? 0 : 110) - o.y * z;
      pick(o);
    }

    cv.onpointerdown = function (e) {
      try { cv.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
      P.set(e.pointerId, framePoint(e));
      mv = 0;
    };
    cv.onpointermove = function (e) {
      var pt = framePoint(e);
      if (!P.has(e.pointerId)) {
        var o = hit(e);
        if (o !== hov) {
          hov = o && o.dead === null ? o : null;
          cv.style.cursor = o ? 'pointer' : 'grab';
          draw();
        }
        return;
      }
      if (P.size === 2) {
        P.set(e.pointerId, pt);
        var two = Array.from(P.values());
        var dist = Math.hypot(two[0].x - two[1].x, two[0].y - two[1].y);
        if (pd) zoom(dist / pd, (two[0].x + two[1].x) / 2, (two[0].y + two[1].y) / 2);
        pd = dist;
        mv = 99;
        return;
      }
      var last = P.get(e.pointerId);
      ox += pt.x - last.x; oy += pt.y - last.y;
      mv += Math.abs(pt.x - last.x) + Math.abs(pt.y - last.y);
      P.set(e.pointerId, pt);
      draw();
    };
    function lift(e, up) {
      P.delete(e.pointerId);
      pd = 0;
      if (up && mv < 8) pick(hit(e));
    }
    cv.onpointerup = function (e) { lift(e, true); };
    cv.onpointercancel = function (e) { lift(e, false); };
    cv.addEventListener('wheel', function (e) {
      e.preventDefault();
      var pt = framePoint(e);
      zoom(e.deltaY < 0 ? 1.12 : 0.89, pt.x, pt.y);
    }, {passive: false});

    $('#zi').onclick = function () { zoom(1.3); };
    $('#zo').onclick = function () { zoom(0.77); };
    $('#rnd').onclick = function () { if (entries) fly(N[Math.floor(Math.random() * entries)]); };
    $('#q').onchange = function () {
      var v = this.value.toLowerCase(), hit1 = null;
      for (var i = 0; i < entries && !hit1; i++) if (String(N[i].n.t).toLowerCase() === v) hit1 = N[i];
      for (var j = 0; v && j < entries && !hit1; j++) if (String(N[j].n.t).toLowerCase().indexOf(v) >= 0) hit1 = N[j];
      if (hit1) fly(hit1);
    };

    function onResize() { size(false); }
    window.addEventListener('resize', onResize);
    stop = function () { window.removeEventListener('resize', onResize); };
    size(true);
  }

  // ---- The outside: sign-in and terms ----------------------------------------

  // Contributions are made on the home website by signed-in members; the
  // desktop pages never hold a signed-in reader, so the prompt only points there.
  function submit(parent) {
    var m = $('#modal');
    m.hidden = false;
    m.innerHTML = '<div role="dialog" aria-modal="true" aria-labelledby="mt"><h2 id="mt">Sign in to add your input</h2>' +
      '<p>A free login lets you suggest theories, request changes and use the forum.</p>' +
      '<p class="threads"><a class="btn go" href="' + esc(HOME) + '/members/?next=threadloom">Sign in or sign up</a>' +
      '<button id="mx">Close</button></p></div>';
    $('#mx').onclick = function () { m.hidden = true; m.innerHTML = ''; };
    m.querySelector('a').focus();
  }

  function terms() {
    $('#view').innerHTML = '<div class="wrap read"><h1>Terms and corrections</h1>' +
      '<p>Threadloom reports what people have claimed, so that readers can see how widespread an idea is. It is for information and entertainment, and it is not legal, medical or financial advice.</p>' +
      '<h2>How entries are sorted</h2>' +
      '<p><b>Proven</b>: documents, courts or confessions confirmed the core claim. <b>Theory</b>: open, disputed or unproven. <b>Proven false</b>: the evidence rules it out. Hate myths and hoaxes are covered as history, without the propaganda itself.</p>' +
      '<h2>Graphic content</h2>' +
      '<p>Choosing “I am 18+ and I accept” confirms that you are 18 or older and that you choose to view material on violence or sexual crime. No sexual imagery is hosted.</p>' +
      '<h2>Your submissions</h2>' +
      '<p>Please do not post private people’s names, addresses or photos, accusations against private people, threats, or anything that identifies a victim. Corvel can edit or remove anything.</p>' +
      '<h2>Corrections</h2>' +
      '<p>If something here about you is wrong, use “Submit your input” or write to <a href="mailto:' + esc(CONTACT) + '">' + esc(CONTACT) + '</a>.</p></div>';
  }

  // ---- Start -----------------------------------------------------------------

  index();
  window.addEventListener('hashchange', route);
  route();
})();
