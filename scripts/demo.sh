#!/usr/bin/env bash
# Lays the DLL, zelvan-find and the stand-in search application side by side
# in demo/, as a host author would ship them for a try, and runs one search.
# QUERY (words), FILTER (wildcards such as "*.md;*.txt"), DIR, EXCLUDE and
# COUNT choose what is searched.
set -euo pipefail
. "$(dirname "$0")/wine_env.sh"
cd "$root"
# An empty QUERY with a FILTER lists what the filter answers.
query=${QUERY-search}
dir=${DIR:-$root}
exclude=${EXCLUDE:-$root/build}
filter=${FILTER:-}
count=${COUNT:-25}

rm -rf demo && mkdir -p demo
cp build/demo/bin/zelvanlib.dll build/demo/bin/zelvan-find.exe build/demo/app/zelvan.exe demo/

echo "== zelvan-find --dir \"$dir\" --exclude \"$exclude\" --filter \"$filter\" --count $count -- \"$query\""
# Through a pipe, where the tool writes UTF-8 that reaches the terminal as it
# is: Wine 8's console would show each half of a surrogate pair (an emoji in a
# name) as a replacement character.
set +e
# The query is one argument, as typed: the application splits it into words,
# and a wildcard or a leading "-" reaches it unchanged.
wine demo/zelvan-find.exe --dir "$(winepath -w "$dir")" --exclude "$(winepath -w "$exclude")" --filter "$filter" \
  --count "$count" -- "$query" | cat
code=${PIPESTATUS[0]}
set -e
# The search started the stand-in beside the DLL; close it again.
wine demo/zelvan.exe --close >/dev/null 2>&1 || true
echo "== result code $code"
exit "$code"
