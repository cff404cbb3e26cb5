#!/usr/bin/env bash
# Readies the prefix, then starts its server and Wine's own system programs
# detached from any caller's output, before a test run. Started by the first
# test instead, they would inherit that test's output pipe and keep CTest
# waiting after the last test has ended. CTest runs this as the "wine"
# fixture's set-up (tests/CMakeLists.txt); scripts/wine_stop.sh ends them.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
"$(dirname "$0")/wine_prefix.sh"
setsid wineserver -p </dev/null >/dev/null 2>&1 || true
setsid wine cmd /c exit </dev/null >/dev/null 2>&1 || true
