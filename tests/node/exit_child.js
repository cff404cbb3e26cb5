'use strict';
// exit_child.js HOW DELAY_MS: starts a search that is still waiting when,
// DELAY_MS later, the process ends: HOW is "exit" (process.exit(7)) or
// "throw" (an exception of the caller's that nothing catches).
const zelvan = require('zelvanlib');

const [how, delay] = process.argv.slice(2);
zelvan.search('q', { timeout: 60000 }).then(
  () => process.exit(3),
  () => process.exit(4),
);
setTimeout(() => {
  if (how === 'throw') throw new Error('the caller failed');
  process.exit(7);
}, Number(delay));
