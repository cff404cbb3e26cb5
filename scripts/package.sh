#!/usr/bin/env bash
# package.sh [X86_TREE X64_TREE OUT_DIR]
# Writes the SDK archive OUT_DIR/zelvanlib-<version>-sdk.zip from the built
# win32 and win64 trees (default build/win32, build/win64 and build): what
# `make dist` installs, with the tools of both architectures (zelvan-find
# beside the DLLs, the stand-in application in standin/), under one folder
# zelvanlib-<version>/. The programs are stripped; the DLLs' debug data is in
# debug/. The tree is checked before it is packed. Then OUT_DIR/SHA256SUMS,
# for the archive and every npm tarball OUT_DIR/zelvanlib-*.tgz (`make
# package` packs that before this runs); prints the archive's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
win32=${1:-build/win32} win64=${2:-build/win64} out=${3:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win32/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no version in $win32/CMakeCache.txt" >&2; exit 1; }
name=zelvanlib-$version
stage=$out/package
mkdir -p "$out"
archive=$(cd "$out" && pwd)/$name-sdk.zip

rm -rf "$stage" "$archive" "$out/SHA256SUMS"
for tree in "$win32" "$win64"; do
  cmake --install "$tree" --prefix "$stage/$name" >/dev/null
  cmake --install "$tree" --prefix "$stage/$name" --component tools --strip >/dev/null
done
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
cmake -DPREFIX="$stage/$name" -DREADOBJ="$readobj" -DTOOLS=ON -DVERSION="$version" -P cmake/check_sdk_tree.cmake \
  >/dev/null
(cd "$stage" && cmake -E tar cf "$archive" --format=zip "$name")
# Names relative to OUT_DIR, so that `sha256sum -c SHA256SUMS` checks them there.
(cd "$out" && shopt -s nullglob && sha256sum "$name-sdk.zip" zelvanlib-*.tgz >SHA256SUMS)
echo "$archive"
