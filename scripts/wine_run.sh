#!/usr/bin/env bash
# Runs a Win32 program in the project's Wine prefix; CTest uses it as the emulator.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
"$(dirname "$0")/wine_prefix.sh"

# Under a loaded machine Wine now and then fails to map a valid program at
# all and falls back to its shell launcher, which prints the line matched
# below: the program never ran, so it gets one more start. Any run in which
# the program itself started stands as it is.
not_started='^Application could not be started'
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  # The launcher writes to standard output, which passes through tee live.
  set +e
  wine "$@" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] || ! grep -q "$not_started" "$output"; then exit "$status"; fi
  echo "wine_run: Wine did not start $1; starting it once more" >&2
done
