#!/usr/bin/env bash
# run_sample.sh SAMPLE_BUILD STANDIN TREE RUNNER
# Puts the stand-in application beside the built C++ samples and their DLL,
# runs each on TREE through RUNNER (the tree's Wine runner) and checks that it
# printed the fixture tree's four "alpha" names; closes the application again.
set -euo pipefail
build=$1 standin=$2 tree=$3 runner=$4
cp "$standin" "$build/zelvan.exe"
close() { "$runner" "$build/zelvan.exe" --close >/dev/null 2>&1 || true; }
trap close EXIT

# run PROGRAM: its output ends in the four names and their summary.
run() {
  set +e
  out=$("$runner" "$build/$1.exe" alpha "$tree")
  code=$?
  set -e
  printf '%s\n' "$out"
  [ "$code" -eq 0 ] || [ "$code" -eq 2 ] || { echo "$1: result $code"; exit 1; }
  for name in alpha_deep.txt alpha_notes.txt alpha_plan.md alpha_skip.log; do
    grep -q "\\\\$name"$'\r'"\?$" <<<"$out" || { echo "$1: missing $name"; exit 1; }
  done
  grep -q "^4 of 4"$'\r'"\?$" <<<"$out" || { echo "$1: no summary \"4 of 4\""; exit 1; }
}

# One search, as a host makes it: it starts the application and waits for it.
run zelvan_search
# A search for each letter of "alpha" as it is typed, the application running.
run zelvan_type_ahead
