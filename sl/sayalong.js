/* Sayalong voice guide: a toolbar to listen, mute, translate and look words up,
   a guide character whose bubble captions everything said, and speech in the
   voice service's voice through the local relay. One closure; the page sees
   only window.Sayalong and the translate element's callback. */
(function () {
  'use strict';

  // A second copy of this script on the same page must do nothing at all.
  if (window.Sayalong) return;

  // ---------------------------------------------------------------- helpers

  function esc(s) {
    return String(s == null ? '' : s).replace(/[&<>"']/g, c =>
      ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // JSON values under "sl." keys; blocked or broken storage yields the default.
  const store = {
    get(k, d) {
      try {
        const v = localStorage.getItem('sl.' + k);
        return v === null ? d : JSON.parse(v);
      } catch (e) { return d; }
    },
    set(k, v) {
      try { localStorage.setItem('sl.' + k, JSON.stringify(v)); } catch (e) { /* full or blocked */ }
    }
  };

  function el(tag, props) {
    const e = document.createElement(tag);
    for (const k in props || {}) {
      if (k === 'text') e.textContent = props[k];
      else if (k === 'html') e.innerHTML = props[k];
      else e.setAttribute(k, props[k]);
    }
    return e;
  }

  const hoverless = () => matchMedia('(hover: none)').matches;

  // ---------------------------------------------------------- configuration

  const me = document.currentScript ||
    Array.from(document.getElementsByTagName('script')).find(s => (s.src || '').indexOf('sayalong.js') >= 0) || null;
  const attr = k => {
    const v = me ? me.getAttribute('data-' + k) : null;
    return v == null || v === '' ? null : v;
  };
  // Every relay address hangs off the folder this script was served from.
  const HOME = new URL('.', me && me.src ? me.src : new URL('/sayalong/', location.href)).href;
  const host = location.hostname.replace(/^www\./, '');

  const docLang = (document.documentElement.getAttribute('lang') || '').slice(0, 2);
  const accent = attr('accent');
  const tts = attr('tts-endpoint');
  const CFG = {
    pageLang: attr('page-lang') || docLang || 'en',
    guide: attr('guide-name') || 'Guide',
    avatar: attr('avatar') || 'corvel',
    defaultVoice: 'corvel',
    defaultLang: 'en',
    // The style sheet appends alpha digits to it, so only #rrggbb will do.
    accent: accent && /^#[0-9a-fA-F]{6}$/.test(accent) ? accent : '#d8a640',
    tts: tts === 'off' ? '' : (tts || HOME + 'sayalong-tts.php'),
    voice: ''
  };

  // Element references; each is null while its element does not exist.
  let bar = null, tab = null, guide = null, dictBox = null;

  // ---------------------------------------------------------- translation cookie

  // Google's translator reads this cookie under whichever domain form it finds,
  // so every form is written (or expired) alike.
  function setCookie(v) {
    const h = location.hostname;
    const labels = h.split('.');
    const dot = labels.length > 1 ? '.' + labels.slice(-2).join('.') : h;
    const tail = (v ? '' : '; expires=Thu, 01 Jan 1970 00:00:00 GMT') + '; path=/';
    for (const d of ['', '; domain=' + h, '; domain=' + dot]) {
      document.cookie = 'googtrans=' + v + tail + d;
    }
  }

  // ------------------------------------------------------------------ state

  // One-time reset: every reader starts once from the default voice and English.
  try {
    const v = store.get('defaults', 0);
    if (typeof v !== 'number' || !(v >= 2)) {
      localStorage.removeItem('sl.lang');
      localStorage.removeItem('sl.voice');
      setCookie('');
      sessionStorage.removeItem('sl.tts2');
      store.set('defaults', 2);
    }
  } catch (e) { /* storage blocked: the defaults apply anyway */ }

  const flag = k => store.get(k, false) === true;
  const S = (() => {
    const lang = store.get('lang', '');
    const rate = store.get('rate', 0.92);
    return {
      listen: flag('listen'),
      mute: flag('mute'),
      dict: flag('dict'),
      hidden: flag('hidden'),
      lang: typeof lang === 'string' && lang ? lang : CFG.defaultLang,
      // Written by nothing here; a stored value that is not a usable rate is ignored.
      rate: typeof rate === 'number' && isFinite(rate) && rate > 0 ? rate : 0.92,
      greeted: flag('greeted')
    };
  })();

  // Parts still to come; each later commit replaces its share of these.
  const CSS = '';
  const LANGS = [];
  const cookieValue = code => '/' + CFG.pageLang + '/' + code;
  function showTab() {}
  function buildBar() {}
  function setHidden() {}
  function onOver() {}
  function onOut() {}
  function onClick() {}
  function stopSpeech() {}
  function closeDict() {}
  function checkVoice() {}
  function applyGoogle() {}
  function say() {}
  function setLang() {}
  function define() {}

  // @@LATER@@

  // ---------------------------------------------------------------- start-up

  // The toolbar slides away while the reader scrolls down and returns on the way up.
  function autoHide() {
    let lastY = window.scrollY, frame = false;
    window.addEventListener('scroll', () => {
      if (frame) return;
      frame = true;
      requestAnimationFrame(() => {
        frame = false;
        const y = window.scrollY;
        const b = document.getElementById('sl-bar');
        if (b) {
          let space = document.getElementById('sl-space');
          if (y >= 60 && !space) {
            // Keeps the page from jumping when the toolbar leaves the flow.
            space = el('div', { id: 'sl-space' });
            space.style.height = b.offsetHeight + 'px';
            b.after(space);
          }
          if (y < 60) {
            b.classList.remove('sl-float', 'sl-away');
            if (space) space.remove();
          } else if (y > lastY + 4) {
            b.classList.add('sl-away');
          } else if (y < lastY - 4) {
            b.classList.add('sl-float');
            b.classList.remove('sl-away');
          }
        }
        if (guide && y > lastY + 40 && !guide.classList.contains('talk')) guide.classList.add('sl-min');
        lastY = y;
      });
    }, { passive: true });
  }

  function init() {
    if (document.getElementById('sl-css')) return;
    document.head.appendChild(el('style', { id: 'sl-css', text: CSS }));
    if (S.hidden) showTab(); else buildBar();
    document.body.classList.toggle('sl-dict-on', S.dict);

    document.addEventListener('mouseover', onOver, true);
    document.addEventListener('mouseout', onOut, true);
    document.addEventListener('click', onClick, true);
    document.addEventListener('keydown', e => {
      if (e.key !== 'Escape') return;
      stopSpeech();
      closeDict();
    });

    checkVoice();
    autoHide();

    // A language chosen earlier is applied again on every load.
    if (S.lang !== CFG.pageLang) {
      setCookie(cookieValue(S.lang));
      applyGoogle(S.lang);
    }

    // A page that re-renders its body cannot drop the widget's controls.
    new MutationObserver(() => {
      if (!S.hidden && !document.getElementById('sl-bar')) buildBar();
      else if (S.hidden && !document.getElementById('sl-tab')) showTab();
    }).observe(document.body, { childList: true });
  }

  window.Sayalong = Object.freeze({
    say: (text, lang, opts) => say(text, lang, opts),
    setLang: code => setLang(code),
    define: (word, lang, link) => define(word, lang, link),
    stop: () => stopSpeech(),
    langs: LANGS,
    show: () => { if (S.hidden) setHidden(false); }
  });

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', init);
  else init();
})();
