#!/usr/bin/env bash
# Ends the prefix's server and everything still running in it.
. "$(dirname "$0")/wine_env.sh"
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit 0
