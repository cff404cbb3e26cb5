'use strict';
// A search still inside the DLL when its process ends, through process.exit
// or an uncaught exception, neither crashes the process nor holds it up.
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const { startPeer } = require('./support');

function run(how, delay) {
  const child = spawn(process.execPath, [path.join(__dirname, 'exit_child.js'), how, String(delay)], { stdio: 'ignore' });
  const start = Date.now();
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => resolve({ code, took: Date.now() - start }));
  });
}

test('a process that ends during a search ends at once with its own exit code', async (t) => {
  const cases = [
    // [name, peer arguments, how, when (ms), exit code]
    ['exit during the wait', ['--never-reply'], 'exit', 1500, 7],
    ['exit as the reply comes', ['--reply-delay', '1500'], 'exit', 1500, 7],
    ['an uncaught exception during the wait', ['--never-reply'], 'throw', 1500, 1],
  ];
  for (const [name, args, how, delay, code] of cases) {
    await t.test(name, async () => {
      const peer = await startPeer({ args });
      try {
        const ended = await run(how, delay);
        assert.equal(ended.code, code);
        // The search's own time-out is 60 s.
        assert.ok(ended.took < 30000, `${ended.took} ms`);
      } finally {
        await peer.stop();
      }
    });
  }
});
