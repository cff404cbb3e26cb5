#!/usr/bin/env bash
# pack.sh [X86_TREE X64_TREE OUT_DIR]
# Packs the Node.js package with the shipped DLLs of the built win32 and
# win64 trees (default build/win32, build/win64) into
# OUT_DIR/zelvanlib-<version>.tgz (default build), as `npm pack` makes it;
# prints the tarball's path.
#   pack.sh --version   prints the package's version only
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

# The project's one version, from the public header. npm's versions have
# three numbers: a fourth that is not 0 goes on as build metadata.
package_version() {
  local header=$root/include/zelvanlib.h version
  version=$(sed -n 's/^#define ZELVANLIB_VERSION_STRING "\(.*\)"$/\1/p' "$header")
  [[ $version =~ ^([0-9]+\.[0-9]+\.[0-9]+)(\.([0-9]+))?$ ]] || {
    echo "pack: no version in $header" >&2
    return 1
  }
  local tweak=${BASH_REMATCH[3]:-0}
  echo "${BASH_REMATCH[1]}$([ "$tweak" = 0 ] || echo "+$tweak")"
}

if [ "${1:-}" = --version ]; then
  package_version
  exit
fi
win32=${1:-build/win32} win64=${2:-build/win64} out=${3:-build}
version=$(package_version)

stage=$root/build/node/stage
rm -rf "$stage" && mkdir -p "$stage" "$out"
cp -r "$here/package.json" "$here/index.js" "$here/index.d.ts" "$here/lib" "$here/README.md" "$root/LICENSE" "$stage/"
cp "$win32/release/zelvanlib.dll" "$win64/release/zelvanlib64.dll" "$stage/"
(cd "$stage" && npm pkg set "version=$version")
tarball=$(npm pack --silent --cache "$root/build/node/npm-cache" --pack-destination "$out" "$stage")
echo "$(cd "$out" && pwd)/$tarball"
