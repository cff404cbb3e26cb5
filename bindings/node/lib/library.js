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

// Anonymous types: a second copy of this package in the process, on the same
// koffi, would clash with named ones.
const convention = process.arch === 'ia32' ? ['__stdcall'] : [];
const declare = (...signature) => [...convention, ...signature];
// (userData, items, itemCount, total, reserved)
const callbackType = koffi.pointer(koffi.proto(...declare('void', ['void *', 'void **', 'int', 'int', 'int'])));
// FindExW's structure: with its texts converted by koffi for a call on this
// thread, or as pointers to memory that outlives the call for one on a thread
// of its own.
const paramsFields = (text) => ({
  cbSize: 'uint32',
  queryStr: text,
  queryDir: text,
  excludeDir: text,
  queryFilter: text,
  queryCount: 'int32',
  queryFrom: 'int32',
  flags: 'uint32',
  timeout: 'uint32',
  callback: callbackType,
  userData: 'void *',
  cancelEvent: 'void *',
});
const paramsType = koffi.struct(paramsFields('const char16_t *'));
const threadParamsType = koffi.struct(paramsFields('void *'));
const paramsSize = koffi.sizeof(paramsType);

let kernel32;
function kernel() {
  if (!kernel32) {
    const lib = koffi.load('kernel32.dll');
    kernel32 = {
      createEvent: lib.func(...declare('CreateEventW', 'void *', ['void *', 'int', 'int', 'void *'])),
      setEvent: lib.func(...declare('SetEvent', 'int', ['void *'])),
      createThread: lib.func(...declare('CreateThread', 'void *', ['void *', 'uintptr_t', 'void *', 'void *', 'uint32', 'void *'])),
      wait: lib.func(...declare('WaitForSingleObject', 'uint32', ['void *', 'uint32'])),
      exitCode: lib.func(...declare('GetExitCodeThread', 'int', ['void *', koffi.out(koffi.pointer('uint32'))])),
      close: lib.func(...declare('CloseHandle', 'int', ['void *'])),
      loadLibrary: lib.func(...declare('LoadLibraryW', 'void *', ['const char16_t *'])),
      procAddress: lib.func(...declare('GetProcAddress', 'void *', ['void *', 'const char *'])),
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
  // FindExW takes one pointer and returns a 32-bit value in the thread
  // procedure's convention: it can start a thread itself. The module stays
  // loaded for the process, as koffi's does.
  const findExAddress = kernel().procAddress(kernel().loadLibrary(dllPath), 'FindExW');
  return {
    findEx,
    findExAddress,
    launch: lib.func(...declare('LaunchZelvan', 'uint8', [])),
    isRunning: lib.func(...declare('IsZelvanRunning', 'uint8', [])),
    checkRequirement: lib.func(...declare('CheckRequirement', 'int', [])),
  };
}

module.exports = { koffi, bundledDll, open, callbackType, threadParamsType, paramsSize, kernel };
