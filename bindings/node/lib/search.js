'use strict';
// One search through FindExW, on the calling thread or on a thread of its
// own: its callback, its cancel event, its memory, and their release on every
// path once the DLL has returned.
const { koffi, callbackType, threadParamsType, paramsSize, kernel } = require('./library');
const { describeFind, FIND } = require('./codes');

class ZelvanError extends Error {
  constructor(code, detail) {
    const { name, message } = describeFind(code);
    super(`${name} (${code}): ${detail || message}`);
    this.name = 'ZelvanError';
    this.code = code;
    this.codeName = name;
  }
}

function abortError(signal) {
  return new DOMException('The search was aborted', { name: 'AbortError', cause: signal.reason });
}

// The callback copies the names, which live only until it returns, and does
// nothing else: no code of the caller's runs inside the DLL. Called from the
// search's own thread, koffi hands the call to the event loop's thread and
// holds the search thread until it has run, so the event loop's thread must
// never wait for a search thread: nothing here does.
function collector() {
  const delivery = { total: 0, names: [], failure: null };
  const callback = koffi.register((userData, items, itemCount, total) => {
    try {
      delivery.total = total;
      delivery.names =
        itemCount > 0 ? koffi.decode(items, 'void *', itemCount).map((name) => koffi.decode.string16(name)) : [];
    } catch (error) {
      delivery.failure = error;
    }
  }, callbackType);
  return { delivery, callback };
}

function outcome(code, delivery) {
  if (delivery.failure) {
    throw new ZelvanError(FIND.FIND_FAILED, `the names could not be read: ${delivery.failure.message}`);
  }
  if (code !== FIND.FIND_OK && code !== FIND.FIND_SERVER_STARTED) throw new ZelvanError(code);
  return { code, started: code === FIND.FIND_SERVER_STARTED, total: delivery.total, names: delivery.names };
}

function searchSync(dll, fields) {
  const { delivery, callback } = collector();
  let code;
  try {
    code = dll.findEx({ ...fields, cbSize: paramsSize, callback, userData: null, cancelEvent: null });
  } finally {
    koffi.unregister(callback);
  }
  return outcome(code, delivery);
}

// The cancel events of the searches still inside the DLL. When the process
// exits they are all set, so that no search thread is left waiting for a
// reply, or calling back, while Node tears down.
const running = new Set();
let exitHooked = false;
function track(event) {
  if (!exitHooked) {
    process.once('exit', () => running.forEach((pending) => kernel().setEvent(pending)));
    exitHooked = true;
  }
  running.add(event);
}

// A search runs on a thread of its own rather than on koffi's worker, whose
// stack is koffi's: a reply from another process arrives on the waiting
// thread's stack under Wine (koffi's 128 KiB would not carry 3000 names), and
// Wine's 64-bit dispatch loses an exception raised on a stack that lies above
// the thread's own. The reservation carries replies of about 150,000 names.
const threadStackBytes = 8 * 1024 * 1024;
const stackSizeIsReservation = 0x10000;
const waitForever = 0xffffffff;

// A text in memory of its own, every UTF-16 unit as it stands.
function nativeText(text, owned) {
  if (text === null) return null;
  const units = new Uint16Array(text.length + 1);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  const memory = koffi.alloc('uint16_t', units.length);
  owned.push(memory);
  koffi.encode(memory, koffi.array('uint16_t', units.length), units);
  return memory;
}

function search(dll, fields, signal) {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(abortError(signal));
    const k = kernel();
    const event = k.createEvent(null, 1, 0, null);
    if (!event) return reject(new ZelvanError(FIND.FIND_FAILED, 'no cancel event could be created'));
    const { delivery, callback } = collector();
    const owned = [];
    let thread = null;
    const abort = () => k.setEvent(event);
    const release = () => {
      signal?.removeEventListener('abort', abort);
      running.delete(event);
      if (thread) k.close(thread);
      koffi.unregister(callback);
      owned.forEach((memory) => koffi.free(memory));
      k.close(event);
    };
    try {
      const params = koffi.alloc(threadParamsType, 1);
      owned.push(params);
      koffi.encode(params, threadParamsType, {
        ...fields,
        queryStr: nativeText(fields.queryStr, owned),
        queryDir: nativeText(fields.queryDir, owned),
        excludeDir: nativeText(fields.excludeDir, owned),
        queryFilter: nativeText(fields.queryFilter, owned),
        cbSize: paramsSize,
        callback,
        userData: null,
        cancelEvent: event,
      });
      thread = k.createThread(null, threadStackBytes, dll.findExAddress, params, stackSizeIsReservation, null);
      if (!thread) throw new Error('no thread could be started for the search');
    } catch (error) {
      release();
      return reject(new ZelvanError(FIND.FIND_FAILED, error.message));
    }
    signal?.addEventListener('abort', abort, { once: true });
    track(event);
    const finish = (error) => {
      const code = [0];
      const read = !error && k.exitCode(thread, code);
      release();
      if (!read) return reject(new ZelvanError(FIND.FIND_FAILED, error ? error.message : 'the search thread ended unread'));
      if (code[0] === FIND.FIND_CANCELLED && signal?.aborted) return reject(abortError(signal));
      try {
        resolve(outcome(code[0], delivery));
      } catch (failure) {
        reject(failure);
      }
    };
    try {
      k.wait.async(thread, waitForever, finish);
    } catch (error) {
      // koffi's queue of calls is full: the search is cancelled before it has
      // sent (the thread has only just started), and its end waited for here.
      k.setEvent(event);
      k.wait(thread, waitForever);
      finish(error);
    }
  });
}

module.exports = { ZelvanError, search, searchSync };
