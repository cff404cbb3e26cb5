'use strict';
// One search through FindExW, on the calling thread or on koffi's worker
// thread: its callback, its cancel event, and their release on every path
// once the DLL has returned.
const { koffi, callbackType, paramsSize, events } = require('./library');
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
// worker thread, koffi hands the call to the event loop's thread and holds
// the worker until it has run, so the event loop's thread must never wait for
// a search: nothing here does.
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
// exits they are all set, so that no worker thread is left waiting for a
// reply, or calling back, while Node tears down.
const running = new Set();
let exitHooked = false;
function track(event) {
  if (!exitHooked) {
    process.once('exit', () => running.forEach((pending) => events().set(pending)));
    exitHooked = true;
  }
  running.add(event);
}

function search(dll, fields, signal) {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(abortError(signal));
    const kernel = events();
    const event = kernel.create(null, 1, 0, null);
    if (!event) return reject(new ZelvanError(FIND.FIND_FAILED, 'no cancel event could be created'));
    const { delivery, callback } = collector();
    const abort = () => kernel.set(event);
    const release = () => {
      signal?.removeEventListener('abort', abort);
      running.delete(event);
      koffi.unregister(callback);
      kernel.close(event);
    };
    signal?.addEventListener('abort', abort, { once: true });
    track(event);
    const params = { ...fields, cbSize: paramsSize, callback, userData: null, cancelEvent: event };
    try {
      dll.findEx.async(params, (error, code) => {
        release();
        if (error) return reject(new ZelvanError(FIND.FIND_FAILED, error.message));
        if (code === FIND.FIND_CANCELLED && signal?.aborted) return reject(abortError(signal));
        try {
          resolve(outcome(code, delivery));
        } catch (failure) {
          reject(failure);
        }
      });
    } catch (error) {
      // koffi refused the call (its queue of calls is full): nothing reached the DLL.
      release();
      reject(new ZelvanError(FIND.FIND_FAILED, error.message));
    }
  });
}

module.exports = { ZelvanError, search, searchSync };
