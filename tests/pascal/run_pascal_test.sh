#!/usr/bin/env bash
# run_pascal_test.sh WORK_DIR TARGET DLL STANDIN TREE RUNNER
# Builds the Free Pascal cross compiler for TARGET (i386-win32 or
# x86_64-win64) if need be (exit 77, a skip, when it cannot be had), compiles
# every ```pascal example of the README, compiles the test host with the
# Pascal unit into WORK_DIR beside a copy of the DLL and the stand-in
# application, and runs the search checks on TREE through RUNNER (the tree's
# Wine runner).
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
rm -rf "$work" && mkdir -p "$work/readme"
compile() { "$fpc/bin/$compiler" -n @"$fpc/$target.cfg" -Sew -vw -Fu"$root/bindings/pascal" "$@"; }

# Host authors copy the README's examples as they stand.
awk -v dir="$work/readme" '
  /^```pascal$/ { n++; file = sprintf("%s/example%d.pas", dir, n); next }
  /^```/ { file = ""; next }
  file != "" { print > file }
' "$root/README.md"
examples=("$work"/readme/example*.pas)
[ -e "${examples[0]}" ] || { echo "no pascal example in README.md"; exit 1; }
for example in "${examples[@]}"; do
  compile -FU"$work/readme" -FE"$work/readme" "$example" >"$example.log" 2>&1 ||
    { cat "$example" "$example.log"; echo "the README example does not compile"; exit 1; }
done

compile -FU"$work" -FE"$work" "$here/zelvan_pascal_test.pas"
cp "$dll" "$work/"
cp "$standin" "$work/zelvan.exe"
"$runner" "$work/zelvan_pascal_test.exe" --search "$tree"
