'use strict';
// The package as npm installed it from its tarball: what it carries, the DLL
// it loads by itself, and how it refuses what it cannot do.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { zelvan, packageDll, dllName, startPeer, scratch, assertNoCallbacksLeft } = require('./support');

const packageDir = path.dirname(require.resolve('zelvanlib'));
const manifest = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));

test('the manifest: the project version, Windows x64 and ia32, koffi alone at an exact version', () => {
  assert.equal(manifest.version, process.env.ZELVAN_PACKAGE_VERSION);
  assert.deepEqual(manifest.os, ['win32']);
  assert.deepEqual(manifest.cpu, ['x64', 'ia32']);
  assert.deepEqual(Object.keys(manifest.dependencies), ['koffi']);
  assert.match(manifest.dependencies.koffi, /^\d+\.\d+\.\d+$/);
  const koffiManifest = JSON.parse(fs.readFileSync(path.join(path.dirname(require.resolve('koffi')), 'package.json'), 'utf8'));
  assert.equal(koffiManifest.version, manifest.dependencies.koffi);
});

test('both DLLs and the type declarations are in the package', () => {
  for (const file of ['zelvanlib.dll', 'zelvanlib64.dll', 'index.d.ts', 'README.md']) {
    assert.ok(fs.existsSync(path.join(packageDir, file)), file);
  }
  assert.equal(path.basename(packageDll), dllName);
});

test("the package's own DLL for this architecture answers a search", async () => {
  const peer = await startPeer({ reply: '{"count":7,"results":[{"FileName":"C:\\\\one.txt"}]}' });
  try {
    assert.deepEqual(await zelvan.search('one'), { code: 0, started: false, total: 7, names: ['C:\\one.txt'] });
    assert.deepEqual(zelvan.searchSync('one'), { code: 0, started: false, total: 7, names: ['C:\\one.txt'] });
  } finally {
    await peer.stop();
  }
  // Nothing runs and nothing lies beside the package's DLL to start.
  assert.deepEqual(zelvan.check(), {
    code: 9,
    name: 'REQ_NOT_INSTALLED',
    message: 'the application is not running and there is no executable to start',
  });
  assert.equal(zelvan.isRunning(), false);
  assert.equal(zelvan.launch(), false);
  assertNoCallbacksLeft();
});

test('a DLL that is not there, or is not this architecture, fails to open', () => {
  const dir = scratch();
  assert.throws(() => zelvan.open(path.join(dir, dllName)));
  const other = process.arch === 'x64' ? 'zelvanlib.dll' : 'zelvanlib64.dll';
  assert.throws(() => zelvan.open(path.join(packageDir, other)));
  assert.throws(() => zelvan.open(''), TypeError);
});

test('options are checked before anything reaches the DLL', async () => {
  const cases = [
    [42, {}, TypeError],
    ['q', { folder: 7 }, TypeError],
    ['q', { filter: 'a\0b' }, TypeError],
    ['q', { count: -1 }, RangeError],
    ['q', { from: 1.5 }, RangeError],
    ['q', { timeout: 2 ** 32 }, RangeError],
    ['q', { wholeWords: 'yes' }, TypeError],
    ['q', { signal: {} }, TypeError],
    ['q', { sort: 'name' }, TypeError],
    ['q', 'fast', TypeError],
  ];
  for (const [query, options, type] of cases) {
    await assert.rejects(zelvan.search(query, options), type, JSON.stringify(options));
    assert.throws(() => zelvan.searchSync(query, options), type, JSON.stringify(options));
  }
  assert.throws(() => zelvan.searchSync('q', { signal: new AbortController().signal }), TypeError);
  // A throwing getter of the caller's rejects the search, before any DLL call.
  await assert.rejects(
    zelvan.search('q', {
      get folder() {
        throw new Error('the caller threw');
      },
    }),
    /the caller threw/,
  );
  assertNoCallbacksLeft();
});
