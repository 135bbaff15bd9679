// The pictures a page must show: the test console's after the same keys and
// seed, as expected_pictures wrote them (steps.json and one picture a step),
// and the page's native picture (before scaling) compared with them pixel
// for pixel, in any browser the tests drive.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { settled } from './browser_fixture.mjs';

export function expectedSteps(folder) {
  return JSON.parse(fs.readFileSync(path.join(folder, 'steps.json'), 'utf8'));
}

export async function pressKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
}

// Where the two pictures differ, in words; '' when they are the same.
// Rows of pixels from skip[0] up to skip[1] are left out.
function pictureDifference(actual, expected, width, height, skip = [0, 0]) {
  if (actual.width !== width || actual.height !== height)
    return `size ${actual.width}x${actual.height}, expected ${width}x${height}`;
  const got = Buffer.from(actual.rgba, 'base64');
  if (got.length !== expected.length) return `${got.length} bytes, expected ${expected.length}`;
  let differing = 0;
  let first = null;
  for (let i = 0; i < got.length; i += 4) {
    const y = Math.floor(i / 4 / width);
    if (y >= skip[0] && y < skip[1]) continue;
    if (got.readUInt32BE(i) === expected.readUInt32BE(i)) continue;
    ++differing;
    if (first === null) {
      const pixel = i / 4;
      first = `(${pixel % width}, ${Math.floor(pixel / width)}) is ${got.subarray(i, i + 4).toString('hex')},` +
        ` expected ${expected.subarray(i, i + 4).toString('hex')}`;
    }
  }
  return differing ? `${differing} pixels differ, first ${first}` : '';
}

export async function checkPicture(page, folder, step, label, skip) {
  const actual = await page.evaluate(() => window.pawnsConsole.nativePicture());
  const expected = fs.readFileSync(path.join(folder, step.picture));
  assert.equal(pictureDifference(actual, expected, step.width, step.height, skip), '', label);
}

export async function playSteps(page, folder, steps) {
  for (const [n, step] of steps.entries()) {
    await pressKeys(page, step.keys);
    const state = await settled(page);
    const label = `step ${n} (${step.prompt}) after ${JSON.stringify(step.keys)}`;
    assert.equal(state.ended, step.ended, label);
    await checkPicture(page, folder, step, label);
  }
}
