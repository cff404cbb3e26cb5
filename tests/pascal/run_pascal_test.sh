#!/usr/bin/env bash
# run_pascal_test.sh WORK_DIR DLL STANDIN TREE
# Builds the Free Pascal cross compiler if need be (exit 77, a skip, when it
# cannot be had), compiles the test host with the Pascal unit into WORK_DIR
# beside a copy of the DLL and the stand-in application, and runs the search
# checks on TREE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 dll=$2 standin=$3 tree=$4

if ! fpc=$("$root/scripts/fpc_cross.sh" 2>&1); then
  echo "skipped: no Free Pascal cross compiler for i386-win32: $fpc"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
"$fpc/bin/ppcross386" -n @"$fpc/i386-win32.cfg" -Sew -vw -Fu"$root/bindings/pascal" -FU"$work" -FE"$work" \
  "$here/zelvan_pascal_test.pas"
cp "$dll" "$work/"
cp "$standin" "$work/zelvan.exe"
"$root/scripts/wine_run.sh" "$work/zelvan_pascal_test.exe" --search "$tree"
