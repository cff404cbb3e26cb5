#!/usr/bin/env bash
# bench_node.sh X86_TREE X64_TREE BUILD
# The Node.js package's line of the end-to-end benchmark for the tree BUILD
# (one of the two; the package carries both trees' DLLs): FindW from C in
# e2e_bench's process, then `await search()` in the Windows node.exe of
# BUILD's architecture, each against the scripted peer, in the prefix the
# caller's ZELVAN_WINEARCH picks.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$scripts/.." && pwd)
x86_tree=$1 x64_tree=$2 build=$3
arch=$([ "$build" = "$x64_tree" ] && echo x64 || echo x86)
cd "$root"
for tree in "$x86_tree" "$x64_tree"; do cmake --build "$tree" --target zelvanlib_release test_peer e2e_bench >/dev/null; done
work=$root/build/bench/node-$arch
"$scripts/install_node_package.sh" "$work" "$arch" "$x86_tree" "$x64_tree"
cp "$root/bench/node/search_bench.js" "$work/app/"
windows_path() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${path//\//\\}"; }
calls=${CALLS:-200}
median=$(windows_path "$work")\\c_median.txt
peer=$(windows_path "$build/bin/test_peer.exe")
. "$scripts/wine_env.sh"
wine "$build/bin/e2e_bench.exe" --findw-median "$calls" "$median"
cd "$work/app"
"$scripts/wine_node.sh" "$work/node_bench.log" "$arch" search_bench.js "$calls" "$median" "$peer"
