'use strict';
// What the package's tests share: the scripted peer, a folder with the DLL
// and the stand-in application, and koffi's count of registered callbacks.
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const koffi = require('koffi');
const zelvan = require('zelvanlib');

// Wine may end a process whose thread overflowed its stack with exit code 0,
// and node --test then counts the tests that had run as all there were: each
// test file notes that it ended normally, and run_node_tests.sh requires the
// note of every file.
process.once('exit', () => {
  fs.writeFileSync(path.join(process.env.ZELVAN_TEST_ENDED_DIR, `${path.basename(require.main.filename)}.ended`), '');
});

const dllName = process.arch === 'x64' ? 'zelvanlib64.dll' : 'zelvanlib.dll';
const packageDll = path.join(path.dirname(require.resolve('zelvanlib')), dllName);

const user32 = koffi.load('user32.dll');
const conv = process.arch === 'ia32' ? ['__stdcall'] : [];
const findWindow = user32.func(...conv, 'FindWindowW', 'void *', ['const char16_t *', 'const char16_t *']);
const endpointShown = () => findWindow('TPUtilWindow', 'AI_Zelvan_RPC_Server') !== null;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Started programs hold Wine's standard handles open: nothing is piped.
async function waitUntil(condition, what, ms = 20000) {
  for (const end = Date.now() + ms; !condition(); await sleep(50)) {
    if (Date.now() > end) throw new Error(`${what} within ${ms} ms`);
  }
}

function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-node-'));
}

// The scripted peer, following the script's test_peer arguments; its
// requests are recorded. The reply may name %REQUESTER%.
async function startPeer({ reply = '{"count":0,"results":[]}', args = [] } = {}) {
  assert.ok(!endpointShown(), 'another endpoint is up');
  const dir = scratch();
  const record = path.join(dir, 'requests.txt');
  fs.writeFileSync(path.join(dir, 'reply.json'), reply);
  const child = spawn(process.env.ZELVAN_TEST_PEER, ['--record', record, '--reply-file', path.join(dir, 'reply.json'), ...args], {
    stdio: 'ignore',
  });
  await waitUntil(endpointShown, 'the peer did not show its window');
  return {
    // Each request: the requester's window title and the request's text.
    requests: () =>
      fs.existsSync(record)
        ? fs
            .readFileSync(record, 'latin1')
            .split('\n')
            .filter(Boolean)
            .map((line) => {
              const [title, , text] = line.split('\t');
              return { title, text };
            })
        : [],
    async stop() {
      child.kill();
      await waitUntil(() => !endpointShown(), 'the peer did not go');
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A folder holding a copy of the package's DLL, with the stand-in application
// beside it as zelvan.exe when asked: the DLL starts that one.
function dllFolder({ standin }) {
  const dir = scratch();
  fs.copyFileSync(packageDll, path.join(dir, dllName));
  if (standin) fs.copyFileSync(process.env.ZELVAN_TEST_APP, path.join(dir, 'zelvan.exe'));
  return {
    dir,
    zelvan: zelvan.open(path.join(dir, dllName)),
    close() {
      if (standin) spawnSync(path.join(dir, 'zelvan.exe'), ['--close'], { stdio: 'ignore' });
    },
  };
}

// Every path of a search releases the callback it registered.
function assertNoCallbacksLeft() {
  assert.equal(koffi.stats().callbacks, 0, 'a registered callback was not released');
}

module.exports = { zelvan, packageDll, dllName, startPeer, dllFolder, scratch, sleep, waitUntil, assertNoCallbacksLeft };
