#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (the fuzz preset) and runs each of them
# for SECONDS (default 600), seeded from the shared JSON test suite when it is
# there. New inputs collect in build/fuzz/corpus/<target>, findings in
# build/fuzz/artifacts.
set -euo pipefail
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
seeds=$root/../shared/json-test-suite/test_parsing

(cd "$root" && cmake --preset fuzz >/dev/null)
cmake --build "$build" -j "$(nproc)" >/dev/null

[ -d "$seeds" ] || echo "fuzz: no seed corpus at $seeds, starting from nothing"
mkdir -p "$build/artifacts"
for target in json_parse_fuzzer reader_scan_fuzzer search_reply_fuzzer compact_reply_fuzzer version_parse_fuzzer encoding_range_fuzzer; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  dirs=("$corpus")
  # The JSON suite seeds the readers; the others start from nothing.
  case $target in json_* | reader_* | search_*) [ -d "$seeds" ] && dirs+=("$seeds") ;; esac
  log=$build/$target.log
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz/$target" "${dirs[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target FAILED (log: $log)"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$log" | tail -n 2 | sed "s/^/fuzz: $target: /"
done
