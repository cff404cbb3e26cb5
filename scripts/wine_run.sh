#!/usr/bin/env bash
# Runs a Win32 program in the project's Wine prefix; CTest uses it as the emulator.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
"$(dirname "$0")/wine_prefix.sh"

# Under a loaded machine Wine now and then fails to map a valid program at
# all and falls back to its shell launcher, which prints the line matched
# below: the program never ran, so it gets one more start. The test programs
# tell that they did start by creating the file ZELVAN_STARTED_MARKER names,
# first thing (tests/support/started_marker.c): a run that left it stands as
# it is, whatever its output holds (a child program that failed to start
# prints the same line). For other programs the line alone decides.
not_started='^Application could not be started'
output=$(mktemp)
marker=$(mktemp -u)
trap 'rm -f "$output" "$marker"' EXIT
# Wine's drive Z: is the Unix root.
export ZELVAN_STARTED_MARKER="Z:${marker//\//\\}"
for attempt in 1 2; do
  rm -f "$marker"
  # The launcher writes to standard output, which passes through tee live.
  set +e
  wine "$@" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] || [ -e "$marker" ] || ! grep -q "$not_started" "$output"; then
    exit "$status"
  fi
  echo "wine_run: Wine did not start $1; starting it once more" >&2
done
