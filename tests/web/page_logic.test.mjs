// The page's decisions that need no browser, run with node's own test runner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { argumentsFromQuery, safeAreaArgument, createSaveFlusher } = require('../../web/page_logic.js');

const QUERY_CASES = [
  { name: 'no query plays the saved level', search: '', args: [], warnings: 0 },
  { name: 'level and seed become flags', search: '?level=3&seed=42', args: ['--level', '3', '--seed', '42'], warnings: 0 },
  { name: 'a bare switch turns it on', search: '?fps', args: ['--fps'], warnings: 0 },
  { name: 'a switch set off is left out', search: '?debug-keys=off', args: [], warnings: 0 },
  { name: 'unknown keys are ignored with a warning', search: '?content=/etc&level=1', args: ['--level', '1'], warnings: 1 },
  { name: 'a value that is no whole number is ignored', search: '?level=3abc', args: [], warnings: 1 },
  { name: 'a negative level is ignored', search: '?level=-1', args: [], warnings: 1 },
  { name: 'a flag smuggled in a value stays out', search: '?level=1%20--replay%20x', args: [], warnings: 1 },
  { name: 'a switch with a strange value is ignored', search: '?fps=maybe', args: [], warnings: 1 },
];

for (const c of QUERY_CASES) {
  test(`query: ${c.name}`, () => {
    const { args, warnings } = argumentsFromQuery(c.search);
    assert.deepEqual(args, c.args);
    assert.equal(warnings.length, c.warnings, warnings.join('\n'));
  });
}

test('query: the warning names the key and what was expected', () => {
  const { warnings } = argumentsFromQuery('?level=x&zoom=2');
  assert.match(warnings[0], /"level=x".*whole number/);
  assert.match(warnings[1], /"zoom".*level, seed/);
});

const SAFE_AREA_CASES = [
  { name: 'no insets', top: 0, bottom: 0, ratio: 1, expected: '0,0' },
  { name: 'a notch on a 3x screen in drawable pixels', top: 47, bottom: 34, ratio: 3, expected: '141,102' },
  { name: 'fractions round', top: 20.4, bottom: 10.6, ratio: 1, expected: '20,11' },
  { name: 'unreadable values count as none', top: NaN, bottom: -5, ratio: 2, expected: '0,0' },
  { name: 'a missing pixel ratio counts as 1', top: 30, bottom: 0, ratio: undefined, expected: '30,0' },
];

for (const c of SAFE_AREA_CASES) {
  test(`safe area: ${c.name}`, () => {
    assert.equal(safeAreaArgument(c.top, c.bottom, c.ratio), c.expected);
  });
}

// A syncfs whose flushes finish when the test says so.
function fakeSyncfs() {
  const pending = [];
  return {
    syncfs: (done) => pending.push(done),
    pending,
    finish: (error = null) => pending.shift()(error),
  };
}

test('saves: a request during a flush queues one more, not one per request', () => {
  const fs = fakeSyncfs();
  const flusher = createSaveFlusher(fs.syncfs, { schedule: () => {} });
  flusher.request();
  flusher.request();
  flusher.request();
  assert.equal(fs.pending.length, 1, 'one flush at a time');
  fs.finish();
  assert.equal(fs.pending.length, 1, 'the writes made during the flush get a flush of their own');
  fs.finish();
  assert.equal(fs.pending.length, 0);
  assert.equal(flusher.state.flushes, 2);
  assert.equal(flusher.busy(), false);
});

test('saves: a failed flush is logged and tried again, later ones back off', () => {
  const fs = fakeSyncfs();
  const timers = [];
  const logged = [];
  const flusher = createSaveFlusher(fs.syncfs, {
    log: (text) => logged.push(text),
    schedule: (fn, ms) => timers.push({ fn, ms }),
    retryMs: 100,
  });
  flusher.request();
  fs.finish(new Error('QuotaExceededError'));
  assert.equal(logged.length, 1);
  assert.match(logged[0], /QuotaExceededError/);
  assert.deepEqual(timers.map((t) => t.ms), [100]);
  timers.shift().fn();
  assert.equal(fs.pending.length, 1, 'the retry flushes again');
  fs.finish(new Error('again'));
  assert.deepEqual(timers.map((t) => t.ms), [200]);
  timers.shift().fn();
  fs.finish();
  assert.equal(flusher.state.failures, 2);
  flusher.request();
  fs.finish(new Error('after a success'));
  assert.deepEqual(timers.map((t) => t.ms), [100], 'a success resets the back-off');
});

test('saves: failures while retrying schedule one retry, not one each', () => {
  const fs = fakeSyncfs();
  const timers = [];
  const flusher = createSaveFlusher(fs.syncfs, { schedule: (fn, ms) => timers.push({ fn, ms }) });
  flusher.request();
  fs.finish(new Error('one'));
  flusher.request();
  fs.finish(new Error('two'));
  assert.equal(timers.length, 1);
});
