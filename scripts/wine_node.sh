#!/usr/bin/env bash
# wine_node.sh LOG NODE_ARCH ARGS...
# Runs the Windows node.exe of NODE_ARCH (x64 or x86, fetched by
# scripts/install_node.sh) with ARGS in the project's Wine prefix (the one
# ZELVAN_WINEARCH picks). Wine hands a Windows program a pipe from this side
# as a handle that Node cannot open, so its output goes to LOG, shown once it
# ends; the exit status is node's.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
log=$1 arch=$2
shift 2
. "$scripts/wine_env.sh"
"$scripts/wine_prefix.sh"
# Node asks for Windows 10; only node.exe is told so, every other program in
# the prefix sees the version it saw before.
stamp=$WINEPREFIX/.zelvan-node-win10
if [ ! -f "$stamp" ]; then
  wine reg add 'HKCU\Software\Wine\AppDefaults\node.exe' /v Version /d win10 /f >/dev/null 2>&1
  touch "$stamp"
fi
status=0
wine "$root/build/node/win-$arch/node.exe" "$@" </dev/null >"$log" 2>&1 || status=$?
cat "$log"
exit "$status"
