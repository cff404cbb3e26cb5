#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and the
# machine lacks. Safe to run again: it only calls apt-get when something is missing.
#   install_deps.sh           everything for the builds and tests of both architectures
#   install_deps.sh --demo    only what `make demo` needs: the 32-bit cross build and Wine
#   install_deps.sh --bench   everything, and the benchmarks' libraries
set -euo pipefail

mode=${1:-}
case $mode in
  "" | --demo | --bench) ;;
  *) echo "install_deps: unknown option $mode (--demo or --bench)" >&2; exit 64 ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
need() { # need PACKAGE TEST-COMMAND...
  local pkg=$1; shift
  if ! "$@" >/dev/null 2>&1; then missing+=("$pkg"); fi
}
have() { command -v "$1"; }
has_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

need cmake have cmake
need make have make
need g++-mingw-w64-i686-posix have i686-w64-mingw32-g++-posix
need binutils-mingw-w64-i686 have i686-w64-mingw32-windres
# The build makes the MSVC-style import library too.
need llvm have llvm-dlltool
need wine have wine
need wine32:i386 has_pkg wine32:i386
# The tests, the 64-bit tree, the other hosts' compilers, the tools of the sources.
if [ "$mode" != --demo ]; then
  need g++ have g++
  need g++-mingw-w64-x86-64-posix have x86_64-w64-mingw32-g++-posix
  need binutils-mingw-w64-x86-64 have x86_64-w64-mingw32-windres
  # The native tree finds GoogleTest's package; the cross trees build its source.
  need libgtest-dev has_pkg libgtest-dev
  need libgmock-dev has_pkg libgmock-dev
  need googletest test -f /usr/src/googletest/CMakeLists.txt
  # Named: `wine` is satisfied by wine32 alone, which cannot run 64-bit programs.
  need wine64 has_pkg wine64
  need clang have clang
  need libclang-rt-14-dev has_pkg libclang-rt-14-dev
  need lld have lld-link
  need fpc have fpc
  need fpc-source test -d /usr/share/fpcsrc
  need clang-format have clang-format
  # The SDK archive's test builds hosts through pkg-config and Meson.
  need mingw-w64-tools have i686-w64-mingw32-pkg-config
  need pkgconf have pkg-config
  need meson have meson
  need ninja-build have ninja
  # The Node.js package's packing and installing on this side (its tests and
  # benchmark run Windows' own node.exe, from npm: scripts/install_node.sh).
  need nodejs have node
  need npm have npm
fi
if [ "$mode" = --bench ]; then
  need libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
  need rapidjson-dev test -f /usr/include/rapidjson/document.h
  need nlohmann-json3-dev test -f /usr/include/nlohmann/json.hpp
  need libsimdjson-dev test -f /usr/include/simdjson.h
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
