'use strict';
// The DLL's result codes (zelvanlib.h), each with its name and what it means
// to a caller.

const findCodes = {
  0: ['FIND_OK', 'the search answered'],
  1: ['FIND_TIMEOUT', 'the request was delivered, but no reply came within the time-out'],
  2: ['FIND_SERVER_STARTED', 'the application was not running: this search started it, and it answered'],
  3: ['FIND_SEND_FAILED', 'the request was not delivered: a started application did not come up in time, or refused'],
  4: ['FIND_CANCELLED', 'the search was cancelled'],
  5: ['FIND_INVALID_SIZE', 'the DLL does not know this parameter structure'],
  9: ['FIND_NOT_INSTALLED', 'the application is not running and there is no executable to start'],
  99: ['FIND_FAILED', 'the search failed'],
};

const requirementCodes = {
  0: ['REQ_READY', 'the application is running'],
  2: ['REQ_INSTALLED', 'the application is not running; its executable is recent enough'],
  4: ['REQ_TOO_OLD', 'the application is not running; its executable is too old'],
  9: ['REQ_NOT_INSTALLED', 'the application is not running and there is no executable to start'],
  10: ['REQ_NO_SERVICE_MUTEX', 'the application is running, but its service mutex is missing'],
};

// An unknown code still gets a name, so that a newer DLL's code reads.
function describe(table, prefix, code) {
  const [name, meaning] = table[code] || [`${prefix}${code}`, 'an unknown result code'];
  return { code, name, message: meaning };
}

function names(table) {
  return Object.freeze(Object.fromEntries(Object.entries(table).map(([code, [name]]) => [name, Number(code)])));
}

module.exports = {
  describeFind: (code) => describe(findCodes, 'FIND_', code),
  describeRequirement: (code) => describe(requirementCodes, 'REQ_', code),
  FIND: names(findCodes),
  REQ: names(requirementCodes),
};
