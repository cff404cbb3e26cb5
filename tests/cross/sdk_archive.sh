#!/usr/bin/env bash
# sdk_archive.sh WORK_DIR RUNNER X86_TREE X64_TREE SOURCE_DIR TREE
# The SDK archive as a new user gets it: packed from both trees, with an npm
# tarball beside it, its SHA256SUMS checked, then unpacked into WORK_DIR and
# used alone:
#   - the build commands of the archive's README run as written, in a copy of
#     the unpacked folder: its toolchain files (samples/c, samples/cpp), its
#     pkg-config files and Meson cross files, MinGW, clang and Free Pascal.
#     Every program they build imports the DLL of its own architecture and no
#     runtime DLL of MinGW's;
#   - samples/c and samples/cpp built for each architecture through
#     find_package with a toolchain of the user's own: a plain MinGW one that
#     links nothing statically and confines package searches to its target
#     root, as many cross toolchains do (so -Dzelvanlib_DIR, as CMAKE_PREFIX_PATH
#     must find nothing there);
#   - every C, C++ and CMake example of both READMEs compiled for both
#     architectures;
#   - under Wine, in a folder that holds only the program, its DLL and the
#     archive's stand-in, each architecture's C and C++ sample and the 64-bit
#     Pascal sample search TREE (a Windows path): the four "alpha" names, and
#     a name beyond ASCII intact; then the README's Wine set-up made in a
#     fresh prefix, where the 64-bit C sample must find them too.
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

rm -rf "$work" && mkdir -p "$work/out"
# What the npm build leaves beside the archive.
echo "a stand-in for the npm tarball" >"$work/out/zelvanlib-0.0.0-test.tgz"
archive=$("$source/scripts/package.sh" "$x86_tree" "$x64_tree" "$work/out")
(cd "$work/out" && sha256sum -c --ignore-missing SHA256SUMS) >"$work/sums.log" 2>&1 ||
  fail "SHA256SUMS does not check: $(cat "$work/sums.log")"
for file in "$(basename "$archive")" zelvanlib-0.0.0-test.tgz; do
  grep -q "^[0-9a-f]\{64\}  $file\$" "$work/out/SHA256SUMS" || fail "SHA256SUMS lacks $file: $(cat "$work/out/SHA256SUMS")"
done
echo "ok    SHA256SUMS checks the archive and the npm tarball"

(cd "$work" && cmake -E tar xf "$archive")
sdk=$(find "$work" -maxdepth 1 -type d -name 'zelvanlib-*')
echo "unpacked $(basename "$archive") into $sdk"
# The archive's own README, not the repository's, whose commands need the repository.
cmp -s "$sdk/README.md" "$source/sdk/README.md" || fail "the archive's README.md is not sdk/README.md"

declare -A triple=([x86]=i686 [x64]=x86_64) dll=([x86]=zelvanlib.dll [x64]=zelvanlib64.dll)
declare -A format=([COFF-i386]=x86 [COFF-x86-64]=x64)

# check_program EXE [beside]: it imports the DLL of its own architecture and
# no DLL of MinGW's runtime (lib*.dll), which a user would have to ship; with
# "beside", that DLL lies beside it, as the CMake and Meson projects put it.
check_program() {
  local exe=$1 arch imports
  arch=${format[$(llvm-readobj --file-headers "$exe" | sed -n 's/^Format: //p')]:-}
  [ -n "$arch" ] || fail "$exe is no 32- or 64-bit Windows program"
  imports=$(llvm-readobj --coff-imports "$exe" | sed -n 's/^ *Name: //p')
  grep -qx "${dll[$arch]}" <<<"$imports" || fail "$exe ($arch) does not import ${dll[$arch]}: $imports"
  if grep -qi '^lib' <<<"$imports"; then
    fail "$exe ($arch) needs MinGW's runtime DLLs beside it: $(grep -i '^lib' <<<"$imports" | tr '\n' ' ')"
  fi
  [ "${2:-}" != beside ] || [ -e "$(dirname "$exe")/${dll[$arch]}" ] || fail "$exe: no ${dll[$arch]} beside it"
}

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

# The archive README's commands, in a copy of the unpacked folder; the Wine
# set-up comes last, in a prefix of its own. A home of their own, kept from
# run to run, as a user's is: the Pascal compilers built there last time
# stand.
commands=$work/commands
cp -r "$sdk" "$commands"
for block in "$examples"/sdk-*.sh; do
  grep -q '^wine' "$block" && continue
  touch "$block.stamp"
  (cd "$commands" && HOME=$work.home bash -euo pipefail "$block") >"$block.log" 2>&1 ||
    fail "the commands of $(basename "$block") failed:"$'\n'"$(cat "$block")"$'\n'"$(cat "$block.log")"
  programs=()
  # Not the programs with which CMake and Meson try the compilers.
  while IFS= read -r -d '' exe; do programs+=("$exe"); done < <(find "$commands" -name '*.exe' -newer "$block.stamp" \
    -not -path '*/CMakeFiles/*' -not -path '*/meson-private/*' -print0)
  for exe in "${programs[@]}"; do
    case $exe in
      */build/search-* | */build/cpp-* | */build/meson-*) check_program "$exe" beside ;;
      *) check_program "$exe" ;;
    esac
  done
  echo "ok    commands $(basename "$block"): ${#programs[@]} programs, each importing its own DLL only"
done
# What those commands must have built, from the toolchain files, pkg-config and Meson.
for exe in build/search-x86/search.exe build/search-x64/search.exe build/cpp-x86/zelvan_search.exe \
  build/cpp-x64/zelvan_search.exe build/meson-x86/search.exe build/meson-x64/search.exe build/x64/findnotes.exe; do
  [ -e "$commands/$exe" ] || fail "the README's commands built no $exe"
done

# A toolchain of the user's own: MinGW as it comes, runtime libraries linked
# as DLLs unless a project says otherwise, package searches confined.
for arch in x86 x64; do
  cat >"$work/toolchain-$arch.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${triple[$arch]})
set(CMAKE_C_COMPILER ${triple[$arch]}-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER ${triple[$arch]}-w64-mingw32-g++)
set(CMAKE_RC_COMPILER ${triple[$arch]}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple[$arch]}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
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
  for sample in c cpp; do
    out=$work/$sample-$arch
    configure "$sdk/samples/$sample" "$out" "$arch" -Dzelvanlib_DIR="$sdk/lib/cmake/zelvanlib" ||
      fail "$arch: configuring samples/$sample with zelvanlib_DIR: $(cat "$out.log")"
    build "$out"
    for exe in "$out"/*.exe; do check_program "$exe" beside; done
  done
  echo "ok    $arch samples/c and samples/cpp built with a toolchain of the user's own: ${dll[$arch]} beside them, no other DLL"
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

# search_tree NAME EXE SUMMARY WINE... -- WANTED...: EXE run through WINE
# from a folder of its own that holds only it, its DLL and the archive's
# stand-in, as a host ships it and tries it (the DLL from the archive's
# bin/). One search, as a host makes it:
# it starts the stand-in and waits for it. Into a file: the stand-in inherits
# the program's standard error and would keep a pipe open as long as it runs.
search_tree() {
  local name=$1 exe=$2 summary=$3 run=() folder=$work/run-$1 code=0 answer wanted arch
  shift 3
  while [ "$1" != -- ]; do run+=("$1") && shift; done
  shift
  arch=${format[$(llvm-readobj --file-headers "$exe" | sed -n 's/^Format: //p')]}
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$exe" "$sdk/bin/${dll[$arch]}" "$folder/"
  cp "$sdk/standin/zelvan.exe" "$folder/zelvan.exe"
  closer=("${run[@]}" "$folder/zelvan.exe")
  "${run[@]}" "$folder/$(basename "$exe")" "${search_args[@]}" >"$folder/answer.txt" 2>&1 || code=$?
  answer=$(cat "$folder/answer.txt")
  for wanted in "$@"; do
    [[ $answer == *"\\$wanted"* ]] || fail "$name (exit $code) did not print $wanted: $answer"
  done
  [[ $answer == *"$summary"* && $code -eq 2 ]] || fail "$name should find them and exit 2 (FIND_SERVER_STARTED): exit $code, $answer"
  close_application
  closer=()
  echo "ok    $name found $summary (exit $code)"
}
alpha=(alpha_deep.txt alpha_notes.txt alpha_plan.md alpha_skip.log)
search_args=(alpha "$tree")
for arch in x86 x64; do
  search_tree "$arch C sample" "$work/c-$arch/search.exe" "4 of 4 matches" "$runner" -- "${alpha[@]}"
  search_tree "$arch C++ sample" "$work/cpp-$arch/zelvan_search.exe" "4 of 4" "$runner" -- "${alpha[@]}"
done
# findnotes [FOLDER]: the .txt names that hold "notes", one beyond ASCII.
search_args=("$tree")
search_tree "x64 Pascal sample" "$commands/build/x64/findnotes.exe" "2 of 2" "$runner" -- alpha_notes.txt \
  "中文 notes.txt"

# The README's Wine set-up, as written, in a fresh prefix of its own; then the
# 64-bit C sample there.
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
search_args=(alpha "$tree")
search_tree "x64 C sample in the fresh prefix" "$work/c-x64/search.exe" "4 of 4 matches" in_fresh_prefix wine -- \
  "${alpha[@]}"
# A prefix is large; one that failed stays for a look.
in_fresh_prefix wineserver -k || true
in_fresh_prefix wineserver -w || true
rm -rf "$fresh"
