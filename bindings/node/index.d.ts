// zelvanlib for Node.js and Electron (Windows, 32-bit and 64-bit processes).

/** What to search for and how; every option may be left out. */
export interface SearchOptions {
  /** Search below this folder. */
  folder?: string;
  /** Leave out this folder and everything below it. */
  exclude?: string;
  /** Only names matching this wildcard list, e.g. "*.txt;*.md". */
  filter?: string;
  /** How many names to deliver (default 100). */
  count?: number;
  /** The first match to deliver, 0-based (default 0). */
  from?: number;
  /** Any word may match (default: all words must). */
  anyWord?: boolean;
  /** Words match whole words only. */
  wholeWords?: boolean;
  /** Case-sensitive matching. */
  caseSensitive?: boolean;
  /** Include directories (default false). */
  includeDirs?: boolean;
  /** Include files (default true). */
  includeFiles?: boolean;
  /**
   * Milliseconds from the start of the search, for a started application to
   * come up and for the reply (default 5000; 0 to 4294967294, or Infinity).
   */
  timeout?: number;
  /** Cancels the search: it rejects with an AbortError. search() only. */
  signal?: AbortSignal;
}

/** A search that answered: FIND_OK (0) or FIND_SERVER_STARTED (2). */
export interface SearchResult {
  code: 0 | 2;
  /** True when this search started the application (code 2). */
  started: boolean;
  /** The number of matches the application reports; may exceed names.length when paging. */
  total: number;
  /** The delivered names, full paths as the application spells them. */
  names: string[];
}

/** A requirement code (REQ_*) with its name and meaning. */
export interface RequirementResult {
  code: number;
  name: 'REQ_READY' | 'REQ_INSTALLED' | 'REQ_TOO_OLD' | 'REQ_NOT_INSTALLED' | 'REQ_NO_SERVICE_MUTEX' | string;
  message: string;
}

/** A search that ended with any code other than 0 and 2. */
export class ZelvanError extends Error {
  readonly name: 'ZelvanError';
  /** The FIND_ result code: 1, 3, 4, 5, 9, 99 or a code this package does not know. */
  readonly code: number;
  /** The code's name, e.g. "FIND_TIMEOUT". */
  readonly codeName: string;
}

/** The functions of one DLL. */
export interface Zelvan {
  /** The DLL these functions call. */
  readonly dllPath: string;
  /** One search, off the event loop. Rejects with a ZelvanError, an AbortError, or a TypeError/RangeError for bad options. */
  search(query: string, options?: SearchOptions): Promise<SearchResult>;
  /** One search on the calling thread, which it blocks. Throws as search() rejects; takes no signal. */
  searchSync(query: string, options?: Omit<SearchOptions, 'signal'>): SearchResult;
  /** Whether the application can be used: a REQ_ code. */
  check(): RequirementResult;
  /** Starts the application without waiting; true when an executable was found. */
  launch(): boolean;
  /** True while the application runs. */
  isRunning(): boolean;
}

/** The functions of the DLL at dllPath (zelvanlib.dll in a 32-bit process, zelvanlib64.dll in a 64-bit one). */
export function open(dllPath: string): Zelvan;

/** The package's own DLL for this process's architecture. */
export function search(query: string, options?: SearchOptions): Promise<SearchResult>;
export function searchSync(query: string, options?: Omit<SearchOptions, 'signal'>): SearchResult;
export function check(): RequirementResult;
export function launch(): boolean;
export function isRunning(): boolean;

/** The search result codes by name. */
export const FIND: Readonly<{
  FIND_OK: 0;
  FIND_TIMEOUT: 1;
  FIND_SERVER_STARTED: 2;
  FIND_SEND_FAILED: 3;
  FIND_CANCELLED: 4;
  FIND_INVALID_SIZE: 5;
  FIND_NOT_INSTALLED: 9;
  FIND_FAILED: 99;
}>;

/** The requirement codes by name. */
export const REQ: Readonly<{
  REQ_READY: 0;
  REQ_INSTALLED: 2;
  REQ_TOO_OLD: 4;
  REQ_NOT_INSTALLED: 9;
  REQ_NO_SERVICE_MUTEX: 10;
}>;
