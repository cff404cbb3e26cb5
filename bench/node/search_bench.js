'use strict';
// search_bench.js CALLS C_MEDIAN_FILE PEER
// The Node.js package's line of the end-to-end benchmark: the median wall
// time of `await search()` for the 0-name reply of the scripted peer (the
// program PEER), against the median of FindW called from C in a process of
// its own (e2e_bench --findw-median, which wrote C_MEDIAN_FILE). The same
// search as the C client's, so the difference is the package's own.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const koffi = require('koffi');
const zelvan = require('zelvanlib');

const [calls, cMedianFile, peerProgram] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
const user32 = koffi.load('user32.dll');
const findWindow = user32.func(...(process.arch === 'ia32' ? ['__stdcall'] : []), 'FindWindowW', 'void *', [
  'const char16_t *',
  'const char16_t *',
]);
const endpointShown = () => findWindow('TPUtilWindow', 'AI_Zelvan_RPC_Server') !== null;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function main() {
  if (endpointShown()) throw new Error('another search endpoint is present on this desktop');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-node-bench-'));
  fs.writeFileSync(path.join(dir, 'reply.json'), '{"count":0,"results":[]}');
  const peer = spawn(peerProgram, ['--reply-file', path.join(dir, 'reply.json')], { stdio: 'ignore' });
  try {
    for (const end = Date.now() + 20000; !endpointShown(); await sleep(20)) {
      if (Date.now() > end) throw new Error('the peer did not come up');
    }
    const options = { folder: 'C:\\data', filter: '*.txt', count: 100000, timeout: 30000 };
    const time = async () => {
      const start = process.hrtime.bigint();
      const answer = await zelvan.search('file', options);
      const took = Number(process.hrtime.bigint() - start) / 1e9;
      if (answer.code !== 0 || answer.names.length !== 0) throw new Error(`search: ${JSON.stringify(answer)}`);
      return took;
    };
    for (let i = 0; i < 3; ++i) await time();
    const times = [];
    for (let i = 0; i < calls; ++i) times.push(await time());
    const ours = median(times);
    const c = Number(fs.readFileSync(cMedianFile, 'utf8'));
    const suffix = process.arch === 'x64' ? ' (x64)' : '';
    console.log(
      `node: search 0 names vs the C client ${(ours / c).toFixed(2)}  (median ${(ours * 1e3).toFixed(3)} ms vs ` +
        `${(c * 1e3).toFixed(3)} ms, ${calls} calls each)${suffix}`,
    );
  } finally {
    peer.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`search_bench: ${error.message}`);
  process.exitCode = 1;
});
