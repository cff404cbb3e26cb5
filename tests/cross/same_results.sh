#!/usr/bin/env bash
# same_results.sh WORK_DIR RUNNER X86_TREE X64_TREE TREE
# For the stand-in application of each architecture: lays both DLLs, both
# zelvan-find programs and that zelvan.exe side by side in WORK_DIR, lets the
# host of the other architecture start the application (LaunchZelvan beside
# its DLL) with a first search, runs the same search through the host of the
# application's own architecture, and closes it. Every one of the four
# answers must be the same, and hold the fixture tree's four "alpha" names.
set -euo pipefail
work=$1 runner=$2 x86_tree=$3 x64_tree=$4 tree=$5

declare -A find=([x86]=$x86_tree/bin/zelvan-find.exe [x64]=$x64_tree/bin/zelvan-find64.exe)
declare -A dll=([x86]=$x86_tree/bin/zelvanlib.dll [x64]=$x64_tree/bin/zelvanlib64.dll)
declare -A app=([x86]=$x86_tree/app/zelvan.exe [x64]=$x64_tree/app/zelvan.exe)
for file in "${find[@]}" "${dll[@]}" "${app[@]}"; do
  if [ ! -e "$file" ]; then
    echo "skipped: $file is missing (build both trees: make build-win32 build-win64)"
    exit 77
  fi
done

# The application's own spelling and order of the names, so the answers must
# match byte for byte; each must hold the four names and their total.
holds_alpha() {
  case $1 in *'"total":4,'*) ;; *) return 1 ;; esac
  for name in alpha_deep.txt alpha_notes.txt alpha_plan.md alpha_skip.log; do
    case $1 in *"\\$name\""*) ;; *) return 1 ;; esac
  done
}

# An application left running would answer the next test's searches.
close_application() { [ -z "${dir:-}" ] || "$runner" "$dir/zelvan.exe" --close >/dev/null 2>&1 || true; }
trap close_application EXIT

failures=0
first=
for service in x86 x64; do
  other=x64
  [ "$service" = x64 ] && other=x86
  dir=$work/$service-application
  rm -rf "$dir" && mkdir -p "$dir"
  cp "${find[x86]}" "${find[x64]}" "${dll[x86]}" "${dll[x64]}" "$dir/"
  cp "${app[$service]}" "$dir/zelvan.exe"
  for host in "$other" "$service"; do
    # The first search starts the application and waits for it (--start-wait).
    raw=$("$runner" "$dir/$(basename "${find[$host]}")" --json --start-wait 20000 --timeout 10000 --dir "$tree" alpha \
      2>"$dir/stderr") || {
      echo "FAIL  $host host, $service application: exit $? $(cat "$dir/stderr")"
      failures=$((failures + 1))
      continue
    }
    if [ "$host" = "$other" ] && ! grep -q "starting the search application" "$dir/stderr"; then
      echo "FAIL  $host host, $service application: the application was running already"
      failures=$((failures + 1))
    fi
    answer=${raw%$'\r'}
    first=${first:-$answer}
    if holds_alpha "$answer" && [ "$answer" = "$first" ]; then
      echo "ok    $host host, $service application: $answer"
    else
      echo "FAIL  $host host, $service application: $answer (first answer: $first)"
      failures=$((failures + 1))
    fi
  done
  close_application
done
[ "$failures" -eq 0 ] || { echo "$failures pairing(s) failed"; exit 1; }
echo "the same answer in all four pairings"
