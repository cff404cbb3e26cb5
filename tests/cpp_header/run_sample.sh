#!/usr/bin/env bash
# run_sample.sh SAMPLE_BUILD STANDIN TREE RUNNER
# Puts the stand-in application beside the built C++ sample and its DLL, runs
# the sample on TREE through RUNNER (the tree's Wine runner) and checks that it
# printed the fixture tree's four "alpha" names; closes the application again.
set -euo pipefail
build=$1 standin=$2 tree=$3 runner=$4
cp "$standin" "$build/zelvan.exe"
close() { "$runner" "$build/zelvan.exe" --close >/dev/null 2>&1 || true; }
trap close EXIT

# One search, as a host makes it: it starts the application and waits for it.
set +e
out=$("$runner" "$build/zelvan_search.exe" alpha "$tree")
code=$?
set -e
printf '%s\n' "$out"
[ "$code" -eq 0 ] || [ "$code" -eq 2 ] || { echo "result $code"; exit 1; }
for name in alpha_deep.txt alpha_notes.txt alpha_plan.md alpha_skip.log; do
  grep -q "\\\\$name"$'\r'"\?$" <<<"$out" || { echo "missing $name"; exit 1; }
done
grep -q "^4 of 4"$'\r'"\?$" <<<"$out" || { echo "no summary \"4 of 4\""; exit 1; }
