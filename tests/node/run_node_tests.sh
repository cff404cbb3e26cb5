#!/usr/bin/env bash
# run_node_tests.sh WORK_DIR NODE_ARCH APP_TREE X86_TREE X64_TREE [TEST_FILE...]
# Packs the Node.js package from the two trees, installs the tarball with npm
# into the empty folder WORK_DIR/app as a user would (for Windows and NODE_ARCH,
# x64 or x86), copies this folder's tests beside it and runs them (default:
# every *.test.js) with `node --test` in the Windows node.exe of NODE_ARCH,
# under Wine in the 64-bit prefix. The tests take the stand-in application
# and the scripted peer of APP_TREE. Exit 77 (a skip) when a tree is not built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 arch=$2 app_tree=$3 x86_tree=$4 x64_tree=$5
shift 5
tests=("$@")

for file in "$x86_tree/release/zelvanlib.dll" "$x64_tree/release/zelvanlib64.dll" "$app_tree/app/zelvan.exe" \
  "$app_tree/bin/test_peer.exe"; do
  if [ ! -e "$file" ]; then
    echo "skipped: $file is missing (build both trees: make build-win32 build-win64)"
    exit 77
  fi
done

"$root/scripts/install_node_package.sh" "$work" "$arch" "$x86_tree" "$x64_tree"
work=$(cd "$work" && pwd)
mkdir -p "$work/app/test"
cp "$here"/*.js "$work/app/test/"

windows_path() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${path//\//\\}"; }
export ZELVAN_TEST_APP=$(windows_path "$app_tree/app/zelvan.exe")
export ZELVAN_TEST_PEER=$(windows_path "$app_tree/bin/test_peer.exe")
export ZELVAN_PACKAGE_VERSION=$("$root/bindings/node/pack.sh" --version)

ended=$work/ended
mkdir -p "$ended"
export ZELVAN_TEST_ENDED_DIR=$(windows_path "$ended")

cd "$work/app/test"
[ ${#tests[@]} -gt 0 ] || tests=(*.test.js)
ZELVAN_WINEARCH=win64 "$root/scripts/wine_node.sh" "$work/node-test.log" "$arch" --test --test-concurrency=1 "${tests[@]}"
for file in "${tests[@]}"; do
  [ -f "$ended/$file.ended" ] || { echo "FAIL  $file: its process did not end normally (a crash)"; exit 1; }
done
