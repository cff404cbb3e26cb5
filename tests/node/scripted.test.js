'use strict';
// Against the scripted peer: each code, a time-out, an abort during the wait,
// exact texts both ways, a large reply, and many searches at once.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const zelvan = require('zelvanlib');
const { ZelvanError } = zelvan;
const { startPeer, dllFolder, assertNoCallbacksLeft } = require('./support');

async function withPeer(script, body) {
  const peer = await startPeer(script);
  try {
    await body(peer);
  } finally {
    await peer.stop();
  }
  assertNoCallbacksLeft();
}

// Under Wine's 64-bit dispatcher an exception the DLL catches inside itself
// meets the handler of the thread's start first when koffi's stack lies above
// the thread's own, as searchSync's does (README: Under Wine).
const raisesInside = (code) => code === 99 && process.arch === 'x64';

// Both entries must fail the same way.
async function assertFails(options, code, codeName, message) {
  const expected = (error) =>
    error instanceof ZelvanError && error.code === code && error.codeName === codeName && message.test(error.message);
  await assert.rejects(zelvan.search('q', options), expected);
  if (!raisesInside(code)) assert.throws(() => zelvan.searchSync('q', options), expected);
}

test('each code that is not an answer rejects with a ZelvanError that says what it means', async (t) => {
  const cases = [
    ['time-out', { args: ['--never-reply'] }, { timeout: 500 }, 1, 'FIND_TIMEOUT', /no reply came within the time-out/],
    ['refused', { args: ['--answer', '0'] }, {}, 3, 'FIND_SEND_FAILED', /not delivered/],
    ['unreadable reply', { reply: '{' }, {}, 99, 'FIND_FAILED', /the search failed/],
  ];
  for (const [name, script, options, code, codeName, message] of cases) {
    await t.test(name, () => withPeer(script, () => assertFails(options, code, codeName, message)));
  }
  await t.test('nothing to start', async () => {
    const { zelvan: alone } = dllFolder({ standin: false });
    const expected = (error) => error instanceof ZelvanError && error.code === 9 && /no executable to start/.test(error.message);
    await assert.rejects(alone.search('q'), expected);
    assert.throws(() => alone.searchSync('q'), expected);
    assertNoCallbacksLeft();
  });
});

test('a time-out is counted from the start of the search, and the event loop runs meanwhile', async () => {
  await withPeer({ args: ['--never-reply'] }, async () => {
    let ticks = 0;
    const ticking = setInterval(() => ticks++, 50);
    const start = Date.now();
    await assert.rejects(zelvan.search('q', { timeout: 1500 }), { code: 1 });
    clearInterval(ticking);
    const took = Date.now() - start;
    assert.ok(took >= 1400 && took < 10000, `${took} ms`);
    assert.ok(ticks >= 10, `${ticks} ticks`);
  });
});

test('an abort during the wait cancels the search in the DLL and rejects with an AbortError', async () => {
  await withPeer({ args: ['--never-reply'] }, async (peer) => {
    const controller = new AbortController();
    const start = Date.now();
    const searching = zelvan.search('q', { timeout: 60000, signal: controller.signal });
    setTimeout(() => controller.abort(), 300);
    await assert.rejects(searching, (error) => error instanceof DOMException && error.name === 'AbortError');
    assert.ok(Date.now() - start < 10000, 'the search went on after the abort');
    assert.equal(peer.requests().length, 1);
  });
});

test('an aborted signal rejects at once and sends nothing', async () => {
  await withPeer({}, async (peer) => {
    const reason = new Error('no longer wanted');
    const signal = AbortSignal.abort(reason);
    await assert.rejects(zelvan.search('q', { signal }), (error) => error.name === 'AbortError' && error.cause === reason);
    assert.equal(peer.requests().length, 0);
    // A signal that is never aborted changes nothing.
    const answer = await zelvan.search('q', { signal: new AbortController().signal });
    assert.equal(answer.code, 0);
  });
});

test('texts reach the application exactly and names come back exactly, lone surrogates too', async () => {
  // Each UTF-16 unit beyond ASCII escaped, as an application's JSON may send it.
  const reply = JSON.stringify({
    count: 3,
    results: [{ FileName: 'C:\\é\\中文.txt' }, { FileName: '😀𠀀.txt' }, { FileName: 'lone \ud800 x' }],
  }).replace(/[^\x20-\x7e]/g, (unit) => `\\u${unit.charCodeAt(0).toString(16).padStart(4, '0')}`);
  await withPeer({ reply }, async (peer) => {
    const query = 'lone \udc00 😀 中';
    const options = { folder: 'C:\\données', filter: '*😀*', exclude: 'C:\\中', count: 3, from: 4, anyWord: true };
    const expected = ['C:\\é\\中文.txt', '😀𠀀.txt', 'lone \ud800 x'];
    assert.deepEqual((await zelvan.search(query, options)).names, expected);
    assert.deepEqual(zelvan.searchSync(query, { ...options, wholeWords: true, caseSensitive: true, includeDirs: true, includeFiles: false }).names, expected);
    const [first, second] = peer.requests().map((request) => JSON.parse(request.text));
    const texts = { QueryStr: query, QueryDir: options.folder, QueryFilter: options.filter, ExcludeDir: options.exclude };
    const flags = (SpaceOr, WholeWords, CaseSensitive, IncludeDir, IncludeFiles) =>
      ({ SpaceOr, WholeWords, CaseSensitive, IncludeDir, IncludeFiles });
    const fields = (request) => Object.fromEntries(Object.entries(request).filter(([key]) => key !== 'cmd'));
    assert.deepEqual(fields(first), { ...texts, QueryCount: 3, QueryFrom: 4, ...flags(true, false, false, false, true) });
    assert.deepEqual(fields(second), { ...texts, QueryCount: 3, QueryFrom: 4, ...flags(true, true, true, true, false) });
  });
});

// Wine hands the reply over on the waiting thread's stack: 2.7 MB, beyond
// what koffi's own stacks (2 MiB at most by default) carry.
test('a reply of 60,000 names arrives whole', async () => {
  const names = Array.from({ length: 60000 }, (_, i) => `C:\\data\\folder\\file${String(i).padStart(6, '0')}.txt`);
  await withPeer({ reply: JSON.stringify({ count: 60000, results: names.map((FileName) => ({ FileName })) }) }, async () => {
    const answer = await zelvan.search('file', { count: 60000, timeout: 30000 });
    assert.equal(answer.total, 60000);
    assert.deepEqual(answer.names, names);
  });
});

test('8 searches at once from one event loop each get their own answer, the loop ticking through a 2 s wait', async () => {
  const reply = '{"count":1,"results":[{"FileName":"%REQUESTER%"}]}';
  await withPeer({ reply, args: ['--reply-delay', '2000'] }, async (peer) => {
    let ticks = 0;
    const ticking = setInterval(() => ticks++, 50);
    const start = Date.now();
    const answers = await Promise.all(Array.from({ length: 8 }, (_, i) => zelvan.search(`query${i}`, { timeout: 30000 })));
    clearInterval(ticking);
    const took = Date.now() - start;
    const requests = peer.requests();
    assert.equal(requests.length, 8);
    answers.forEach((answer, i) => {
      assert.equal(answer.total, 1);
      const [title] = answer.names;
      const request = requests.find((r) => r.title === title);
      assert.ok(request, `search ${i} got ${title}, which no request came from`);
      assert.ok(request.text.includes(`"query${i}"`), `search ${i} got the answer to ${request.text}`);
    });
    assert.equal(new Set(answers.map((a) => a.names[0])).size, 8);
    // They overlap: one after the other would take 16 s.
    assert.ok(took < 12000, `${took} ms`);
    assert.ok(ticks >= 20, `${ticks} ticks in ${took} ms`);
  });
});
