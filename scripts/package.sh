#!/usr/bin/env bash
# Writes the SDK archive build/zelvanlib-<version>-sdk.zip from the built
# win32 and win64 trees: what `make dist` installs, with zelvan-find of both
# architectures beside the DLLs, under one folder zelvanlib-<version>/. The
# tree is checked before it is packed; prints the archive's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
win32=build/win32 win64=build/win64
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win32/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no version in $win32/CMakeCache.txt" >&2; exit 1; }
name=zelvanlib-$version
stage=build/package
archive=build/$name-sdk.zip

rm -rf "$stage" "$archive"
for tree in "$win32" "$win64"; do
  cmake --install "$tree" --prefix "$stage/$name" >/dev/null
  cmake --install "$tree" --prefix "$stage/$name" --component tools >/dev/null
done
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
cmake -DPREFIX="$stage/$name" -DREADOBJ="$readobj" -DTOOLS=ON -P cmake/check_sdk_tree.cmake >/dev/null
(cd "$stage" && cmake -E tar cf "$root/$archive" --format=zip "$name")
echo "$archive"
