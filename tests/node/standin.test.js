'use strict';
// Against the stand-in application beside the DLL: the first search starts
// it, names beyond ASCII and beyond the BMP come back exact, pages add up.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { dllFolder, scratch, assertNoCallbacksLeft } = require('./support');

// One per kind of text: ASCII, Latin, CJK, and two beyond the BMP (a
// surrogate pair each), in the order the application sorts them.
const fileNames = ['alpha.txt', 'alpha é.txt', 'alpha 中文.txt', 'alpha 😀.txt', 'alpha 𠀀 deep.txt'];

test('the stand-in: started by the first search, exact names, paging', async (t) => {
  const tree = scratch();
  fs.mkdirSync(path.join(tree, 'sub'));
  for (const name of fileNames.slice(0, 4)) fs.writeFileSync(path.join(tree, name), '');
  fs.writeFileSync(path.join(tree, 'sub', fileNames[4]), '');
  fs.writeFileSync(path.join(tree, 'beta.txt'), '');
  const expected = [...fileNames.slice(0, 4).map((name) => path.join(tree, name)), path.join(tree, 'sub', fileNames[4])];

  const { zelvan, close } = dllFolder({ standin: true });
  t.after(close);
  assert.equal(zelvan.isRunning(), false);
  assert.equal(zelvan.check().name, 'REQ_INSTALLED');

  // Generous: the first search waits for the started application under a loaded Wine.
  const first = await zelvan.search('alpha', { folder: tree, timeout: 30000 });
  assert.equal(first.code, 2);
  assert.equal(first.started, true);
  assert.equal(first.total, expected.length);
  assert.deepEqual([...first.names].sort(), [...expected].sort());
  assert.equal(zelvan.isRunning(), true);
  assert.equal(zelvan.check().name, 'REQ_READY');

  const all = await zelvan.search('alpha', { folder: tree, timeout: 10000 });
  assert.deepEqual(all, { code: 0, started: false, total: expected.length, names: first.names });
  for (const name of expected) {
    assert.ok(all.names.includes(name), `${name} missing: ${JSON.stringify(all.names)}`);
  }

  // Pages of two, through both entries, add up to the whole answer in its order.
  const pages = [];
  for (let from = 0; from < expected.length; from += 2) {
    const page = from % 4 ? zelvan.searchSync('alpha', { folder: tree, from, count: 2, timeout: 10000 })
      : await zelvan.search('alpha', { folder: tree, from, count: 2, timeout: 10000 });
    assert.equal(page.total, expected.length);
    pages.push(...page.names);
  }
  assert.deepEqual(pages, all.names);

  // The options reach the application: a filter, an excluded folder, directories.
  const filtered = await zelvan.search('', { folder: tree, filter: '*😀*', timeout: 10000 });
  assert.deepEqual(filtered.names, [path.join(tree, 'alpha 😀.txt')]);
  const outside = await zelvan.search('alpha', { folder: tree, exclude: path.join(tree, 'sub'), timeout: 10000 });
  assert.equal(outside.total, 4);
  const dirs = await zelvan.search('sub', { folder: tree, includeDirs: true, includeFiles: false, timeout: 10000 });
  assert.deepEqual(dirs.names, [path.join(tree, 'sub')]);
  assertNoCallbacksLeft();
});
