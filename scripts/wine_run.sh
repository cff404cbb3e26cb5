#!/usr/bin/env bash
# Runs a Win32 program in the project's Wine prefix; CTest uses it as the emulator.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
"$(dirname "$0")/wine_prefix.sh"
exec wine "$@"
