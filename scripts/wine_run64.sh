#!/usr/bin/env bash
# Runs a Windows program of either architecture in the project's 64-bit
# prefix; CTest uses it as the emulator of the win64 tree.
export ZELVAN_WINEARCH=win64
exec "$(dirname "$0")/wine_run.sh" "$@"
