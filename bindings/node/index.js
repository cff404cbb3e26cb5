'use strict';
// zelvanlib for Node.js and Electron: the DLL of the process's architecture
// from this package, or one the caller names with open(). The functions and
// their rules are those of zelvanlib.h; README.md says how they read here.
const library = require('./lib/library');
const { describeRequirement, FIND, REQ } = require('./lib/codes');
const { searchParams } = require('./lib/options');
const { ZelvanError, search, searchSync } = require('./lib/search');

function open(dllPath) {
  if (typeof dllPath !== 'string' || dllPath === '') throw new TypeError('dllPath must be a path to the DLL');
  const dll = library.open(dllPath);
  return Object.freeze({
    dllPath,
    async search(query, options) {
      const { params, signal } = searchParams(query, options);
      return search(dll, params, signal);
    },
    searchSync(query, options) {
      const { params, signal } = searchParams(query, options);
      if (signal) throw new TypeError('searchSync takes no signal: cancel a search() instead');
      return searchSync(dll, params);
    },
    check: () => describeRequirement(dll.checkRequirement()),
    launch: () => dll.launch() !== 0,
    isRunning: () => dll.isRunning() !== 0,
  });
}

// The package's own DLL, loaded on first use.
let bundled;
const zelvan = () => (bundled ??= open(library.bundledDll()));

module.exports = {
  search: async (query, options) => zelvan().search(query, options),
  searchSync: (query, options) => zelvan().searchSync(query, options),
  check: () => zelvan().check(),
  launch: () => zelvan().launch(),
  isRunning: () => zelvan().isRunning(),
  open,
  ZelvanError,
  FIND,
  REQ,
};
