'use strict';
// A search's query and options, checked and turned into FindExW's fields.

const flagBits = { anyWord: 0x01, wholeWords: 0x02, caseSensitive: 0x04, includeDirs: 0x08, includeFiles: 0x10 };
const defaults = { count: 100, from: 0, includeFiles: true, timeout: 5000 };
const waitForever = 0xffffffff;
const known = new Set(['folder', 'exclude', 'filter', 'count', 'from', 'timeout', 'signal', ...Object.keys(flagBits)]);

// A zero would end the text where the DLL reads it: the search would not be
// the one asked for.
function text(value, name) {
  if (value === undefined || value === null) return null;
  if (typeof value !== 'string') throw new TypeError(`${name} must be a string`);
  if (value.includes('\0')) throw new TypeError(`${name} must not contain a NUL character`);
  return value;
}

function integer(value, name, max) {
  if (!Number.isInteger(value) || value < 0 || value > max) {
    throw new RangeError(`${name} must be an integer from 0 to ${max}`);
  }
  return value;
}

// The query and the options as FindExW's fields (without cbSize, callback and
// cancelEvent), and the signal.
function searchParams(query, options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  for (const key of Object.keys(options)) {
    if (!known.has(key)) throw new TypeError(`unknown option ${key}`);
  }
  const o = { ...defaults, ...options };
  let flags = 0;
  for (const [name, bit] of Object.entries(flagBits)) {
    if (o[name] !== undefined && typeof o[name] !== 'boolean') throw new TypeError(`${name} must be a boolean`);
    if (o[name]) flags |= bit;
  }
  const timeout = o.timeout === Infinity ? waitForever : integer(o.timeout, 'timeout', waitForever - 1);
  if (o.signal !== undefined && !(o.signal instanceof AbortSignal)) throw new TypeError('signal must be an AbortSignal');
  return {
    params: {
      queryStr: text(query, 'query'),
      queryDir: text(o.folder, 'folder'),
      excludeDir: text(o.exclude, 'exclude'),
      queryFilter: text(o.filter, 'filter'),
      queryCount: integer(o.count, 'count', 0x7fffffff),
      queryFrom: integer(o.from, 'from', 0x7fffffff),
      flags,
      timeout,
    },
    signal: o.signal,
  };
}

module.exports = { searchParams };
