#!/usr/bin/env bash
# Creates the project's Wine prefix once, with the null graphics driver so that
# hidden windows and cross-process messages work without a display.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
stamp=$WINEPREFIX/.zelvan-ready
[ -f "$stamp" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# Windows stall for seconds until the server restarts with the new driver.
wineserver -k || true
wineserver -w || true
touch "$stamp"
