#!/usr/bin/env bash
# sdk_archive.sh WORK_DIR RUNNER X86_TREE X64_TREE SOURCE_DIR TREE
# The SDK archive as a new user gets it: packed from both trees and unpacked
# into WORK_DIR, then used alone (with MinGW, clang and a toolchain file of the
# user's own, one that confines package searches to its target root as many
# cross toolchains do):
#   - samples/c built for each architecture through find_package, found with
#     -Dzelvanlib_DIR (CMAKE_PREFIX_PATH must find nothing there, or the
#     toolchain would not be such a one);
#   - the build commands of the archive's README run as written, and every C,
#     C++ and CMake example of both READMEs compiled for both architectures;
#   - each architecture's sample run under Wine with the archive's stand-in
#     beside its DLL: it must find the four "alpha" names of TREE (a Windows
#     path); then the README's Wine set-up made in a fresh prefix, where the
#     64-bit sample must find them too.
set -euo pipefail
work=$1 runner=$2 x86_tree=$3 x64_tree=$4 source=$5 tree=$6
for built in "$x86_tree" "$x64_tree"; do
  if [ ! -e "$built/cmake_install.cmake" ]; then
    echo "skipped: $built is not built (build both trees: make build-win32 build-win64)"
    exit 77
  fi
done

fail() {
  echo "FAIL  $*"
  exit 1
}

rm -rf "$work" && mkdir -p "$work"
archive=$("$source/scripts/package.sh" "$x86_tree" "$x64_tree" "$work/out")
(cd "$work" && cmake -E tar xf "$archive")
sdk=$(find "$work" -maxdepth 1 -type d -name 'zelvanlib-*')
echo "unpacked $(basename "$archive") into $sdk"
# The archive's own README, not the repository's, whose commands need the repository.
cmp -s "$sdk/README.md" "$source/sdk/README.md" || fail "the archive's README.md is not sdk/README.md"

declare -A triple=([x86]=i686 [x64]=x86_64) dll=([x86]=zelvanlib.dll [x64]=zelvanlib64.dll)
for arch in x86 x64; do
  cat >"$work/toolchain-$arch.cmake" <<EOF
include($source/cmake/mingw_${triple[$arch]}.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
done

# configure SOURCE BUILD ARCH [cmake arguments...]: quiet unless it fails.
configure() {
  local from=$1 to=$2 arch=$3
  shift 3
  cmake -S "$from" -B "$to" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-$arch.cmake" -DCMAKE_BUILD_TYPE=Release "$@" \
    >"$to.log" 2>&1
}
build() { cmake --build "$1" >>"$1.log" 2>&1 || fail "building $1: $(cat "$1.log")"; }

for arch in x86 x64; do
  if configure "$sdk/samples/c" "$work/by-prefix-$arch" "$arch" -DCMAKE_PREFIX_PATH="$sdk"; then
    fail "$arch: CMAKE_PREFIX_PATH found the package through a toolchain that confines package searches"
  fi
  out=$work/search-$arch
  configure "$sdk/samples/c" "$out" "$arch" -Dzelvanlib_DIR="$sdk/lib/cmake/zelvanlib" ||
    fail "$arch: configuring samples/c with zelvanlib_DIR: $(cat "$out.log")"
  build "$out"
  imports=$(llvm-readobj --coff-imports "$out/search.exe")
  [[ $imports == *"Name: ${dll[$arch]}"$'\n'* && -e $out/${dll[$arch]} ]] ||
    fail "$arch: search.exe should import and sit beside ${dll[$arch]}: $imports"
  echo "ok    $arch sample built from the archive: ${dll[$arch]} beside it"
done

# Fenced blocks of a Markdown file, one file each: NAME-N.LANG in DIR.
extract_blocks() { # extract_blocks MARKDOWN DIR NAME
  awk -v dir="$2" -v name="$3" '
    /^```[a-z]+$/ && !inside { inside = 1; n++; file = dir "/" name "-" n "." substr($0, 4); printf "" > file; next }
    /^```$/ && inside { inside = 0; close(file); next }
    inside { print > file }' "$1"
}
examples=$work/examples
mkdir -p "$examples"
extract_blocks "$sdk/README.md" "$examples" sdk
extract_blocks "$source/README.md" "$examples" repository

# The archive README's commands, in a copy of the unpacked folder and with a
# home of their own; the Wine set-up comes last, in a prefix of its own.
cp -r "$sdk" "$work/commands"
for block in "$examples"/sdk-*.sh; do
  grep -q '^wine' "$block" && continue
  (cd "$work/commands" && HOME=$work/home TOOLCHAIN=$work/toolchain-x86.cmake bash -euo pipefail "$block") >"$block.log" 2>&1 ||
    fail "the commands of $(basename "$block") failed:"$'\n'"$(cat "$block")"$'\n'"$(cat "$block.log")"
  echo "ok    commands $(basename "$block")"
done

# A fragment, such as the callback's declaration, stands after the header.
for block in "$examples"/*.c "$examples"/*.cpp; do
  [ -e "$block" ] || continue
  for arch in x86 x64; do
    compiler=${triple[$arch]}-w64-mingw32-gcc flags=(-x c)
    [[ $block == *.cpp ]] && compiler=${triple[$arch]}-w64-mingw32-g++ flags=(-x c++ -std=c++17)
    "$compiler" "${flags[@]}" -Wall -Wextra -Werror -I"$sdk/include" -include zelvanlib.h -c "$block" -o "$block.$arch.o" 2>"$block.log" ||
      fail "$(basename "$block") does not compile for $arch:"$'\n'"$(cat "$block")"$'\n'"$(cat "$block.log")"
  done
  echo "ok    example $(basename "$block") compiles for x86 and x64"
done

# A CMake block with its own project() is built as it stands, beside the C
# example; a fragment is appended to a project whose target it names.
for block in "$examples"/*.cmake; do
  [ -e "$block" ] || continue
  project=${block%.cmake}
  mkdir -p "$project"
  cp "$sdk/samples/c/search.c" "$project/"
  if grep -q '^project(' "$block"; then
    cp "$block" "$project/CMakeLists.txt"
  else
    printf 'cmake_minimum_required(VERSION 3.21)\nproject(fragment C)\nadd_executable(search search.c)\n' \
      >"$project/CMakeLists.txt"
    cat "$block" >>"$project/CMakeLists.txt"
  fi
  for arch in x86 x64; do
    configure "$project" "$project-$arch" "$arch" -Dzelvanlib_DIR="$sdk/lib/cmake/zelvanlib" ||
      fail "$(basename "$block") does not configure for $arch:"$'\n'"$(cat "$block")"$'\n'"$(cat "$project-$arch.log")"
    build "$project-$arch"
  done
  echo "ok    example $(basename "$block") builds for x86 and x64"
done

# An application left running would answer the next test's searches.
closer=()
close_application() { [ ${#closer[@]} -eq 0 ] || "${closer[@]}" --close >/dev/null 2>&1 || true; }
trap close_application EXIT

# search_alpha ARCH WINE...: the ARCH sample run through WINE with the
# archive's stand-in beside its DLL. One search, as a host makes it: it starts
# the stand-in and waits for it. Into a file: the stand-in inherits the
# sample's output and would keep a pipe open as long as it runs.
search_alpha() {
  local arch=$1 out=$work/search-$1 code=0 answer
  shift
  cp "$sdk/standin/zelvan.exe" "$out/zelvan.exe"
  closer=("$@" "$out/zelvan.exe")
  "$@" "$out/search.exe" alpha "$tree" >"$out/answer.txt" 2>&1 || code=$?
  answer=$(cat "$out/answer.txt")
  for name in alpha_deep.txt alpha_notes.txt alpha_plan.md alpha_skip.log; do
    [[ $answer == *"\\$name"* ]] || fail "$arch sample (exit $code) did not find $name: $answer"
  done
  [[ $answer == *"4 of 4 matches"* ]] || fail "$arch sample: $answer"
  close_application
  closer=()
  echo "ok    $arch sample found the four names (exit $code)"
}
for arch in x86 x64; do
  search_alpha "$arch" "$runner"
done

# The README's Wine set-up, as written, in a fresh prefix of its own; then the
# 64-bit sample there.
fresh=$work/wineprefix
in_fresh_prefix() { (
  . "$source/scripts/wine_env.sh"
  export WINEPREFIX=$fresh WINEARCH=win64
  "$@"
); }
for block in "$examples"/sdk-*.sh; do
  grep -q '^wine' "$block" || continue
  in_fresh_prefix bash -euo pipefail "$block" >"$block.log" 2>&1 ||
    fail "the Wine set-up $(basename "$block") failed:"$'\n'"$(cat "$block")"$'\n'"$(cat "$block.log")"
  echo "ok    Wine set-up $(basename "$block") in a fresh prefix"
done
search_alpha x64 in_fresh_prefix wine
# A prefix is large; one that failed stays for a look.
in_fresh_prefix wineserver -k || true
in_fresh_prefix wineserver -w || true
rm -rf "$fresh"
