#!/usr/bin/env bash
# run_cross.sh RUNNER PROGRAM [VARIABLE=PATH ...]
# Runs PROGRAM through RUNNER with each VARIABLE set to the Windows form of
# PATH. Exit 77 (a skip) when a file is missing: the other architecture's
# tree has not been built.
set -euo pipefail
runner=$1 program=$2
shift 2
for file in "$program" "${@#*=}"; do
  if [ ! -e "$file" ]; then
    echo "skipped: $file is missing (build both trees: make build-win32 build-win64)"
    exit 77
  fi
done
for assignment in "$@"; do
  path=${assignment#*=}
  export "${assignment%%=*}=Z:${path//\//\\}"
done
exec "$runner" "$program"
