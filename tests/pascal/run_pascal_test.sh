#!/usr/bin/env bash
# run_pascal_test.sh WORK_DIR TARGET DLL STANDIN TREE RUNNER
# Builds the Free Pascal cross compiler for TARGET (i386-win32 or
# x86_64-win64) if need be (exit 77, a skip, when it cannot be had), compiles
# the test host with the Pascal unit into WORK_DIR beside a copy of the DLL
# and the stand-in application, and runs the search checks on TREE through
# RUNNER (the tree's Wine runner).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 target=$2 dll=$3 standin=$4 tree=$5 runner=$6

if ! fpc=$("$root/scripts/fpc_cross.sh" "$target" 2>&1); then
  echo "skipped: no Free Pascal cross compiler for $target: $fpc"
  exit 77
fi
case $target in
  i386-win32) compiler=ppcross386 ;;
  *) compiler=ppcrossx64 ;;
esac
rm -rf "$work" && mkdir -p "$work"
"$fpc/bin/$compiler" -n @"$fpc/$target.cfg" -Sew -vw -Fu"$root/bindings/pascal" -FU"$work" -FE"$work" \
  "$here/zelvan_pascal_test.pas"
cp "$dll" "$work/"
cp "$standin" "$work/zelvan.exe"
"$runner" "$work/zelvan_pascal_test.exe" --search "$tree"
