// What the screen shows of the web is the canvas's newest frame, pixel for
// pixel at the device's resolution: after a drag of many moves (several to a
// frame) and after a zoom with the wheel, the picture on screen is the last
// one drawn, not an earlier one, and at device pixel ratio 2 it is the
// canvas's own pixels, not a rescaled copy.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setup, generated, frames } from './pages-fixture.mjs';

const ENTRIES = generated();
let env;
before(async () => { env = await setup(); });
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], 'no page script failed');
});

// Compares the canvas's pixels, laid over the frame's background, with a
// screenshot of the canvas's box at device scale. Gives the share of pixels
// that differ by more than rounding, and the share that changed since the
// call before, so that a comparison of two unchanged pictures cannot pass
// for one of a redrawn picture.
async function onScreen(page) {
  await frames(page);
  await page.waitForTimeout(100);
  // The canvas's content is snapped to whole pixels: its box may start at a
  // fraction of one (the text above it), its picture does not.
  const box = await page.locator('.webbox canvas').boundingBox();
  const png = await page.screenshot({ clip: { x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width), height: Math.round(box.height) }, scale: 'device' });
  return page.evaluate(async (b64) => {
    const cv = document.querySelector('.webbox canvas'), was = window.__was;
    const own = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    if (img.naturalWidth !== cv.width || img.naturalHeight !== cv.height) {
      return { size: [img.naturalWidth, img.naturalHeight, cv.width, cv.height] };
    }
    const c2 = document.createElement('canvas');
    c2.width = cv.width; c2.height = cv.height;
    const x2 = c2.getContext('2d');
    x2.drawImage(img, 0, 0);
    const shot = x2.getImageData(0, 0, cv.width, cv.height).data;
    const bg = getComputedStyle(document.querySelector('.webbox')).backgroundColor.match(/\d+/g).map(Number);
    let off = 0, painted = 0, changed = 0;
    for (let i = 0; i < own.length; i += 4) {
      const a = own[i + 3] / 255;
      if (a > 0) painted++;
      let worst = 0;
      for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(own[i + k] * a + bg[k] * (1 - a) - shot[i + k]));
      if (worst > 8) off++;
      if (was && Math.abs(was[i >> 2] - own[i + 3]) > 8) changed++;
    }
    const n = own.length / 4;
    window.__was = Uint8Array.from({ length: n }, (_, j) => own[j * 4 + 3]);
    return { off: off / n, painted: painted / n, changed: changed / n, pw: cv.width, cw: cv.clientWidth };
  }, png.toString('base64'));
}

for (const scale of [1, 2]) {
  test(`at device pixel ratio ${scale} the screen shows the canvas's last frame after a drag and after a wheel zoom`, async () => {
    const page = await env.open(ENTRIES, { viewport: { width: 1280, height: 800 }, context: { deviceScaleFactor: scale } });
    await page.waitForFunction(() => performance.getEntriesByName('web drawn').length > 0);
    // Only the canvas is compared: the tools, legend and panel over it are hidden.
    await page.addStyleTag({ content: '.webbox > :not(canvas) { visibility: hidden !important; }' });
    const box = await page.locator('.webbox canvas').boundingBox();
    assert.ok(box.y + box.height <= 800, 'the frame is within the first screen');
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;

    const start = await onScreen(page);
    assert.equal(start.size, undefined, `the screenshot is the canvas's pixel size: ${start.size}`);
    assert.equal(start.pw, start.cw * scale, 'the canvas has a pixel per device pixel');
    assert.ok(start.painted > 0.05, 'the web is drawn');
    assert.ok(start.off < 0.002, `first picture: ${(start.off * 100).toFixed(2)} % of pixels differ from the canvas`);

    // Many moves in quick succession, so that several fall into one frame.
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    for (let i = 1; i <= 40; i++) await page.mouse.move(cx - 4 * i, cy - 2 * i);
    await page.mouse.up();
    const dragged = await onScreen(page);
    assert.ok(dragged.changed > 0.01, 'the drag moved the picture');
    assert.ok(dragged.off < 0.002, `after the drag: ${(dragged.off * 100).toFixed(2)} % of pixels differ from the canvas`);

    await page.keyboard.down('Control');
    for (let i = 0; i < 8; i++) await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    const zoomed = await onScreen(page);
    assert.ok(zoomed.changed > 0.01, 'the wheel zoomed the picture');
    assert.ok(zoomed.off < 0.002, `after the zoom: ${(zoomed.off * 100).toFixed(2)} % of pixels differ from the canvas`);
    await page.context().close();
  });
}

// The context keeps its state from one frame to the next: a style set for the
// labels must not reach the dead ends' boxes of the frame after.
test("a dead end's dashed box has the same corners in the first frame and after a drag", async () => {
  const joins = () => {
    const P = CanvasRenderingContext2D.prototype, clear = P.clearRect, rect = P.strokeRect;
    window.__joins = [];
    P.clearRect = function (...a) { window.__joins.push([]); return clear.apply(this, a); };
    P.strokeRect = function (...a) { window.__joins[window.__joins.length - 1]?.push(this.lineJoin); return rect.apply(this, a); };
  };
  const page = await env.open(ENTRIES, { viewport: { width: 1280, height: 800 }, before: (p) => p.addInitScript(joins) });
  await page.waitForFunction(() => performance.getEntriesByName('web drawn').length > 0);
  const first = await page.evaluate(() => window.__joins.length);
  const box = await page.locator('.webbox canvas').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 - 30, box.y + box.height / 2 - 10);
  await page.mouse.up();
  await page.waitForFunction((n) => window.__joins.length > n, first);
  const drawn = await page.evaluate(() => window.__joins.filter((f) => f.length > 0).map((f) => [...new Set(f)]));
  assert.ok(drawn.length >= 2, `at least two frames drew dead ends: ${drawn.length}`);
  assert.deepEqual(drawn, drawn.map(() => ['miter']), 'every box is stroked with square corners');
  await page.context().close();
});
