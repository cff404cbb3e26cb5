'use strict';
// The DLL's functions through koffi, with the calling convention of the
// process's architecture: stdcall in the 32-bit DLL, the one x64 convention
// in the 64-bit one.
const path = require('node:path');
const koffi = require('koffi');

const dllNames = { ia32: 'zelvanlib.dll', x64: 'zelvanlib64.dll' };

function bundledDll() {
  const name = dllNames[process.arch];
  if (process.platform !== 'win32' || !name) {
    throw new Error(`zelvanlib runs in 32-bit or 64-bit Windows processes, not in ${process.platform} ${process.arch}`);
  }
  return path.join(__dirname, '..', name);
}

// Under Wine a reply from another process arrives on the receiving thread's
// stack, and koffi runs an asynchronous call on a stack of its own, 128 KiB
// unless told otherwise: a reply beyond that would never arrive. The same
// stack as a synchronous call's carries what a thread's default stack does.
// koffi takes this only before the process's first library is loaded.
try {
  const config = koffi.config();
  if (config.async_stack_size < config.sync_stack_size) {
    koffi.config({ ...config, async_stack_size: config.sync_stack_size });
  }
} catch {
  // Another package loaded a library first: koffi keeps its settings.
}

// Anonymous types: a second copy of this package in the process, on the same
// koffi, would clash with named ones.
const convention = process.arch === 'ia32' ? ['__stdcall'] : [];
const declare = (...signature) => [...convention, ...signature];
// (userData, items, itemCount, total, reserved)
const callbackType = koffi.pointer(koffi.proto(...declare('void', ['void *', 'void **', 'int', 'int', 'int'])));
const paramsType = koffi.struct({
  cbSize: 'uint32',
  queryStr: 'const char16_t *',
  queryDir: 'const char16_t *',
  excludeDir: 'const char16_t *',
  queryFilter: 'const char16_t *',
  queryCount: 'int32',
  queryFrom: 'int32',
  flags: 'uint32',
  timeout: 'uint32',
  callback: callbackType,
  userData: 'void *',
  cancelEvent: 'void *',
});
const paramsSize = koffi.sizeof(paramsType);

let kernel32;
function events() {
  if (!kernel32) {
    const lib = koffi.load('kernel32.dll');
    kernel32 = {
      create: lib.func(...declare('CreateEventW', 'void *', ['void *', 'int', 'int', 'void *'])),
      set: lib.func(...declare('SetEvent', 'int', ['void *'])),
      close: lib.func(...declare('CloseHandle', 'int', ['void *'])),
    };
  }
  return kernel32;
}

// The functions of the DLL at dllPath.
function open(dllPath) {
  const lib = koffi.load(dllPath);
  let findEx;
  try {
    findEx = lib.func(...declare('FindExW', 'int', [koffi.pointer(paramsType)]));
  } catch {
    throw new Error(`${dllPath} has no FindExW: it is older than this package`);
  }
  return {
    findEx,
    launch: lib.func(...declare('LaunchZelvan', 'uint8', [])),
    isRunning: lib.func(...declare('IsZelvanRunning', 'uint8', [])),
    checkRequirement: lib.func(...declare('CheckRequirement', 'int', [])),
  };
}

module.exports = { koffi, bundledDll, open, callbackType, paramsSize, events };
