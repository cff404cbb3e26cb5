#!/usr/bin/env bash
# The runner (first argument) on the launcher-line probe (second): the probe
# fails after its child printed Wine's launcher line, and the runner must
# report that failure, having started the probe exactly once.
set -uo pipefail
runner=$1 probe=$2
rm -f "$probe.starts"
"$runner" "$probe"
status=$?
starts=$(grep -c started "$probe.starts" 2>/dev/null || echo 0)
rm -f "$probe.starts"
echo "runner exit $status, probe started $starts time(s)"
[ "$status" -ne 0 ] && [ "$starts" -eq 1 ]
