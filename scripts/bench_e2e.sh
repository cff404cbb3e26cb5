#!/usr/bin/env bash
# The end-to-end search benchmark: FindW through the DLL against a minimal
# client, both against the scripted service, in the project's Wine prefix.
# BUILD picks the win32 tree (default build/win32); CALLS the calls per small
# reply size (default 200; the 100,000-name size runs a tenth of them);
# NATIVE_READ_RATE_FILE the native reader's rate that the reply-read benchmark
# wrote (--rate-file), for the in-DLL rate to be held against.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
cd "$root"
build=${BUILD:-build/win32}
cmake --build "$build" --target e2e_bench test_peer >/dev/null
"$(dirname "$0")/wine_prefix.sh"
echo "== end-to-end search under Wine ($(nproc) cores)"
if [ -n "${NATIVE_READ_RATE_FILE:-}" ] && [ -f "$NATIVE_READ_RATE_FILE" ]; then
  export ZELVAN_NATIVE_READ_RATE=$(cat "$NATIVE_READ_RATE_FILE")
fi
wine "$build/bin/e2e_bench.exe" --calls "${CALLS:-200}"
