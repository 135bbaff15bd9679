// The screen: the native picture of the segment, scaled sharply to the
// letterboxed 4:3 rectangle of the shown canvas, with blinking text.

const BLINK_PHASE_MS = 267;

export class Picture {
  // `canvas` is shown, `blinkLayer` lies over it; `place(...)` is the
  // module's placement of a picture in a canvas.
  constructor(canvas, blinkLayer, place) {
    this.canvas = canvas;
    this.shown = canvas.getContext('2d');
    this.blinkLayer = blinkLayer;
    this.blinkContext = blinkLayer.getContext('2d');
    this.place = place;
    this.native = document.createElement('canvas');
    this.nativeContext = /** @type {CanvasRenderingContext2D} */ (
      this.native.getContext('2d', { willReadFrequently: true }));
    this.nativeOff = document.createElement('canvas');
    this.nativeOffContext = this.nativeOff.getContext('2d');
    this.prescaled = document.createElement('canvas');
    this.prescaledContext = /** @type {CanvasRenderingContext2D} */ (this.prescaled.getContext('2d'));
    // Both phases of a blinking picture are kept. The shown canvas holds the
    // on phase; over the rectangle in which the phases differ lies a small
    // layer with the off phase, shown at each off phase: a blinking screen
    // repaints nothing.
    /** @type {{ on: ImageData | null, off: ImageData | null, changed: object | null }} */
    this.phases = { on: null, off: null, changed: null };
    this.generation = -1;
    this.holdBlink = false;
    this.blinkTimer = 0;
  }

  // Shows what the module `m` holds now, if it changed.
  present(m) {
    const generation = m._pp_web_video_generation();
    if (generation !== this.generation) {
      const blinking = m._pp_web_has_blinking_cells() !== 0;
      this.phases.on = renderNative(m, true);
      this.phases.off = blinking ? renderNative(m, false) : null;
      this.phases.changed = blinking ? changedRectangle(this.phases.on, this.phases.off) : null;
      this.generation = generation;
      putNative(this.native, this.nativeContext, this.phases.on);
      this.draw();
    }
    this.showBlinkLayer();
  }

  // The next present draws anew (a new segment).
  forget() {
    this.generation = -1;
  }

  // The native picture (of a blinking screen the on phase).
  nativeImage() {
    return this.nativeContext.getImageData(0, 0, this.native.width, this.native.height);
  }

  // Where the picture goes on the shown canvas, in its pixels.
  placement() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    const placed = this.place(this.native.width, this.native.height, width, height);
    return {
      ratio, width, height, x: placed.x, y: placed.y, w: placed.width, h: placed.height,
      pw: placed.prescaledWidth, ph: placed.prescaledHeight,
    };
  }

  // The native pixel under the page's point (`clientX`, `clientY`), or null
  // off the picture.
  nativePoint(clientX, clientY) {
    if (this.native.width === 0) return null;
    const place = this.placement();
    const box = this.canvas.getBoundingClientRect();
    const x = Math.floor(((clientX - box.left) * place.ratio - place.x) * this.native.width / place.w);
    const y = Math.floor(((clientY - box.top) * place.ratio - place.y) * this.native.height / place.h);
    if (x < 0 || y < 0 || x >= this.native.width || y >= this.native.height) return null;
    return { x, y };
  }

  draw() {
    if (this.native.width === 0) return;
    const place = this.placement();
    if (this.canvas.width !== place.width || this.canvas.height !== place.height) {
      this.canvas.width = place.width;
      this.canvas.height = place.height;
    }
    this.shown.fillStyle = '#000';
    this.shown.fillRect(0, 0, place.width, place.height);
    if (place.w <= 0 || place.h <= 0) return;
    const whole = { x: 0, y: 0, width: this.native.width, height: this.native.height };
    this.drawScaled(this.shown, this.native, whole, place, 0, 0);
    this.drawBlinkLayer(place);
  }

  // Sharp scaling of the native pixels `part` of `source`: nearest-neighbour
  // to a whole multiple, then linear to the letterboxed 4:3 rectangle, in
  // whole canvas pixels. Draws into `context` with its origin at canvas
  // pixel (`left`, `top`) and returns the canvas rectangle covered.
  drawScaled(context, source, part, place, left, top) {
    const across = place.w / source.width;
    const down = place.h / source.height;
    const to = {
      left: Math.floor(place.x + part.x * across),
      top: Math.floor(place.y + part.y * down),
      right: Math.ceil(place.x + (part.x + part.width) * across),
      bottom: Math.ceil(place.y + (part.y + part.height) * down),
    };
    if (context === null) return to;
    let from = source;
    if (place.pw !== source.width || place.ph !== source.height) {
      const prescaled = this.prescaled;
      if (prescaled.width !== place.pw || prescaled.height !== place.ph) {
        prescaled.width = place.pw;
        prescaled.height = place.ph;
      }
      const fx = place.pw / source.width;
      const fy = place.ph / source.height;
      this.prescaledContext.imageSmoothingEnabled = false;
      this.prescaledContext.drawImage(source, part.x, part.y, part.width, part.height,
        part.x * fx, part.y * fy, part.width * fx, part.height * fy);
      from = prescaled;
    }
    const linear = place.pw !== place.w || place.ph !== place.h;
    context.imageSmoothingEnabled = linear;
    if (linear) context.imageSmoothingQuality = 'low';
    const sx = place.pw / place.w;
    const sy = place.ph / place.h;
    context.drawImage(from, (to.left - place.x) * sx, (to.top - place.y) * sy,
      (to.right - to.left) * sx, (to.bottom - to.top) * sy,
      to.left - left, to.top - top, to.right - to.left, to.bottom - to.top);
    return to;
  }

  drawBlinkLayer(place) {
    const { changed, off } = this.phases;
    if (!changed) return;
    putNative(this.nativeOff, this.nativeOffContext, off);
    const to = this.drawScaled(null, this.nativeOff, changed, place, 0, 0);
    const layer = this.blinkLayer;
    layer.width = to.right - to.left;
    layer.height = to.bottom - to.top;
    this.drawScaled(this.blinkContext, this.nativeOff, changed, place, to.left, to.top);
    layer.style.left = to.left / place.ratio + 'px';
    layer.style.top = to.top / place.ratio + 'px';
    layer.style.width = layer.width / place.ratio + 'px';
    layer.style.height = layer.height / place.ratio + 'px';
  }

  // The off phase shows the layer; a timer turns the phases, in step with
  // the clock: on for the first half.
  showBlinkLayer() {
    const blinking = this.phases.changed !== null && !this.holdBlink;
    const off = blinking && Math.floor(performance.now() / BLINK_PHASE_MS) % 2 === 1;
    const visibility = off ? 'visible' : 'hidden';
    if (this.blinkLayer.style.visibility !== visibility) this.blinkLayer.style.visibility = visibility;
    clearTimeout(this.blinkTimer);
    this.blinkTimer = blinking
      ? setTimeout(() => this.showBlinkLayer(), BLINK_PHASE_MS - (performance.now() % BLINK_PHASE_MS) + 1)
      : 0;
  }
}

function renderNative(m, blink) {
  const width = m._pp_web_picture_width();
  const height = m._pp_web_picture_height();
  const at = m._pp_web_render(blink ? 1 : 0);
  const pixels = new Uint8ClampedArray(m.HEAPU8.subarray(at, at + width * height * 4));
  return new ImageData(pixels, width, height);
}

function putNative(target, context, image) {
  if (target.width !== image.width || target.height !== image.height) {
    target.width = image.width;
    target.height = image.height;
  }
  context.putImageData(image, 0, 0);
}

function changedRectangle(a, b) {
  const width = a.width;
  const first = new Uint32Array(a.data.buffer);
  const second = new Uint32Array(b.data.buffer);
  let left = width, right = -1, top = a.height, bottom = -1;
  for (let i = 0; i < first.length; ++i) {
    if (first[i] === second[i]) continue;
    const x = i % width, y = (i - x) / width;
    left = Math.min(left, x);
    right = Math.max(right, x);
    top = Math.min(top, y);
    bottom = Math.max(bottom, y);
  }
  if (right < 0) return null;
  // A native pixel of margin, so the linear pass sees the neighbours it
  // sees in the whole picture.
  const x = Math.max(0, left - 1);
  const y = Math.max(0, top - 1);
  return { x, y, width: Math.min(width, right + 2) - x, height: Math.min(a.height, bottom + 2) - y };
}
