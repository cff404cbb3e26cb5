#!/usr/bin/env bash
# The end-to-end search benchmark: FindW through the DLL against a minimal
# client and a client that also decodes the names, and FindExW against FindW,
# all against the scripted service, in the project's Wine prefixes: the 32-bit DLL, then the 64-bit
# one, whose lines end in " (x64)". The arguments pick the trees (default
# build/win32 build/win64; a build/win64 tree runs in the 64-bit prefix).
# CALLS: the calls per small reply size (default 200; the 100,000-name size
# runs a quarter of them); NATIVE_READ_RATE_FILE: the native reader's rate that
# the reply-read benchmark wrote (--rate-file), for the in-DLL rate to be held
# against. With both trees named, each tree's run ends with the Node.js
# package's line (scripts/bench_node.sh).
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
if [ -n "${NATIVE_READ_RATE_FILE:-}" ] && [ -f "$NATIVE_READ_RATE_FILE" ]; then
  export ZELVAN_NATIVE_READ_RATE=$(cat "$NATIVE_READ_RATE_FILE")
fi
[ $# -gt 0 ] || set -- build/win32 build/win64
for build in "$@"; do
  (
    case $build in *win64*) export ZELVAN_WINEARCH=win64 ;; *) export ZELVAN_WINEARCH=win32 ;; esac
    . "$scripts/wine_env.sh"
    cd "$root"
    cmake --build "$build" --target e2e_bench test_peer >/dev/null
    "$scripts/wine_prefix.sh"
    echo "== end-to-end search under Wine, $build ($(nproc) cores)"
    wine "$build/bin/e2e_bench.exe" --calls "${CALLS:-200}"
    # The Node.js package carries both trees' DLLs: its line needs both.
    if [ $# -eq 2 ]; then "$scripts/bench_node.sh" "$1" "$2" "$build"; fi
  )
done
