// The host's screen as the guests get it: the changed rectangles of the
// screen's memory (graphics pixels or text cells) since the last frame, the
// tones played meanwhile, and a whole picture for a device that asks. A
// guest writes them into its own segment, so the same renderer draws the
// same pixels.
import { GRIDS } from './messages.js';

const TILES = [{ width: 32, height: 1 }, { width: 32, height: 8 }];
const MAX_TONES_PER_FRAME = 1024;

// Where things lie in a module's segment (pp_web_table_layout).
export function layoutOf(m) {
  const at = m._pp_web_table_layout() >> 2;
  const [pixels, cells, mode, cursorRow, cursorColumn, foreground, cursorShown, generation, toneCount,
    toneLog, record, waiting, toneLogSize, toneBytes, recordBytes, segmentBytes, chainLength, chainLog] =
    m.HEAP32.subarray(at, at + 18);
  return { pixels, cells, mode, cursorRow, cursorColumn, foreground, cursorShown, generation, toneCount,
    toneLog, record, waiting, toneLogSize, toneBytes, recordBytes, segmentBytes, chainLength, chainLog };
}

function segmentView(m) {
  const base = m._pp_web_segment();
  return { base, bytes: m.HEAPU8, view: new DataView(m.HEAPU8.buffer) };
}

function gridOffset(layout, mode) {
  return mode === 1 ? layout.pixels : layout.cells;
}

export class ScreenSender {
  constructor() {
    this.number = 0;
    this.sent = null;  // { mode, head: [cursor...], grid: Uint8Array }
    this.toneCount = null;
    this.generation = -1;
    this.state = '';
    this.lastState = null;
  }

  // The frame since the last one, or null when nothing changed; `state` is
  // the record and program (bytes), sent along when they changed.
  next(m, layout, nowUs, state) {
    const { base, bytes, view } = segmentView(m);
    const mode = bytes[base + layout.mode] === 1 ? 1 : 0;
    const head = [bytes[base + layout.cursorRow], bytes[base + layout.cursorColumn],
      bytes[base + layout.foreground], bytes[base + layout.cursorShown] ? 1 : 0];
    const generation = view.getUint32(base + layout.generation, true);
    const tones = this.newTones(m, layout, nowUs);
    const stateKey = state ? state.key : '';
    const stateChanged = stateKey !== this.state;
    this.lastState = state;
    const grid = GRIDS[mode];
    const size = grid.width * grid.height;
    const memory = bytes.subarray(base + gridOffset(layout, mode), base + gridOffset(layout, mode) + size);
    let rectangles = [];
    let whole = false;
    if (!this.sent || this.sent.mode !== mode) {
      this.sent = { mode, head, grid: memory.slice() };
      rectangles = [{ x: 0, y: 0, width: grid.width, height: grid.height, bytes: this.sent.grid.slice() }];
      whole = true;
    } else if (generation !== this.generation) {
      rectangles = changedRectangles(this.sent.grid, memory, grid, TILES[mode]);
    }
    const headChanged = head.some((v, i) => v !== this.sent.head[i]);
    this.generation = generation;
    this.sent.head = head;
    if (!rectangles.length && !headChanged && !tones.length && !stateChanged) return null;
    this.state = stateKey;
    return this.frame(++this.number, whole, rectangles, tones, nowUs, stateChanged ? state : null);
  }

  // The whole picture as the last frame left it.
  whole(nowUs) {
    if (!this.sent) return null;
    const grid = GRIDS[this.sent.mode];
    return this.frame(this.number, true, [{ x: 0, y: 0, width: grid.width, height: grid.height, bytes: this.sent.grid }],
      [], nowUs, this.lastState);
  }

  frame(number, whole, rectangles, tones, nowUs, state) {
    const [cursorRow, cursorColumn, foreground, cursorShown] = this.sent.head;
    return { number, mode: this.sent.mode, cursorRow, cursorColumn, foreground, cursorShown, whole,
      hostNowUs: nowUs, rectangles, tones, state };
  }

  newTones(m, layout, nowUs) {
    const { base, view } = segmentView(m);
    const count = Number(view.getBigUint64(base + layout.toneCount, true));
    const from = this.toneCount === null ? count : Math.max(this.toneCount, count - Math.min(layout.toneLogSize, MAX_TONES_PER_FRAME));
    this.toneCount = count;
    const tones = [];
    for (let n = from; n < count; ++n) {
      const at = base + layout.toneLog + (n % layout.toneLogSize) * layout.toneBytes;
      const startUs = Number(view.getBigInt64(at + 16, true));
      tones.push({
        frequencyHz: view.getFloat64(at, true),
        durationTicks: view.getFloat64(at + 8, true),
        startDeltaUs: Math.max(-2e9, Math.min(2e9, Math.round(startUs - nowUs))),
      });
    }
    return tones;
  }
}

// Dirty tiles, joined into runs along each band of tiles and the runs into
// rectangles down the bands; `sent` takes the new bytes.
export function changedRectangles(sent, memory, grid, tile) {
  const rectangles = [];
  let open = new Map();  // "x0,x1" -> rectangle still growing down
  for (let top = 0; top < grid.height; top += tile.height) {
    const bottom = Math.min(grid.height, top + tile.height);
    const runs = [];
    let runStart = -1;
    for (let left = 0; left <= grid.width; left += tile.width) {
      const dirty = left < grid.width && tileDiffers(sent, memory, grid.width, left, Math.min(grid.width, left + tile.width), top, bottom);
      if (dirty && runStart < 0) runStart = left;
      if (!dirty && runStart >= 0) {
        runs.push([runStart, Math.min(grid.width, left)]);
        runStart = -1;
      }
    }
    const next = new Map();
    for (const [x0, x1] of runs) {
      const key = x0 + ',' + x1;
      const growing = open.get(key);
      if (growing) {
        growing.height = bottom - growing.y;
        next.set(key, growing);
        open.delete(key);
      } else {
        const rectangle = { x: x0, y: top, width: x1 - x0, height: bottom - top };
        rectangles.push(rectangle);
        next.set(key, rectangle);
      }
    }
    open = next;
  }
  for (const r of rectangles) {
    r.bytes = new Uint8Array(r.width * r.height);
    for (let row = 0; row < r.height; ++row) {
      const at = (r.y + row) * grid.width + r.x;
      const line = memory.subarray(at, at + r.width);
      r.bytes.set(line, row * r.width);
      sent.set(line, at);
    }
  }
  return rectangles;
}

function tileDiffers(sent, memory, width, x0, x1, y0, y1) {
  for (let y = y0; y < y1; ++y)
    for (let x = y * width + x0, end = y * width + x1; x < end; ++x)
      if (sent[x] !== memory[x]) return true;
  return false;
}

// A guest writes a frame into its own segment.
export function applyFrame(m, layout, frame) {
  const { base, bytes } = segmentView(m);
  const grid = GRIDS[frame.mode];
  const offset = base + gridOffset(layout, frame.mode);
  bytes[base + layout.mode] = frame.mode;
  bytes[base + layout.cursorRow] = frame.cursorRow;
  bytes[base + layout.cursorColumn] = frame.cursorColumn;
  bytes[base + layout.foreground] = frame.foreground;
  bytes[base + layout.cursorShown] = frame.cursorShown;
  for (const r of frame.rectangles)
    for (let row = 0; row < r.height; ++row)
      bytes.set(r.bytes.subarray(row * r.width, (row + 1) * r.width), offset + (r.y + row) * grid.width + r.x);
  if (frame.state) applyState(m, layout, frame.state);
  m._pp_web_table_screen_changed();
}

const PROGRAM_NAME_BYTES = 12;

// The host's record, running program and wait, so what the page shows
// beside the picture (the touch keys) follows the host's game.
function applyState(m, layout, state) {
  const { base, bytes, view } = segmentView(m);
  if (state.record.length !== layout.recordBytes) return;
  bytes.set(state.record, base + layout.record);
  bytes.fill(0, base + layout.chainLog, base + layout.chainLog + PROGRAM_NAME_BYTES);
  bytes.set(state.program, base + layout.chainLog);
  view.setUint32(base + layout.chainLength, state.program.length ? 1 : 0, true);
  view.setUint32(base + layout.waiting, state.waiting ? 1 : 0, true);
}
