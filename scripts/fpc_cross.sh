#!/usr/bin/env bash
# Builds a Free Pascal cross compiler for i386-win32 and the parts of its
# runtime library a host needs (system, windows, sysutils, classes and what
# they use) from Debian's native fpc and fpc-source: Debian ships no win32
# units. Builds once into build/fpc (or $1) and prints the directory; later
# runs only check the stamp. Exits non-zero with a reason when it cannot.
#
#   out=$(scripts/fpc_cross.sh) && "$out/bin/ppcross386" @"$out/i386-win32.cfg" -n prog.pas
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/build/fpc}
fail() { echo "fpc_cross: $*" >&2; exit 1; }

command -v fpc >/dev/null || fail "no native Free Pascal compiler (Debian package fpc)"
version=$(fpc -iV)
src=/usr/share/fpcsrc/$version
[ -d "$src/compiler" ] && [ -d "$src/rtl/win32" ] || fail "no sources for fpc $version in $src (Debian package fpc-source)"
# The message file the compiler embeds; Debian's source tree lacks it, the
# installed compiler carries the same text.
msgfile=$(ls /usr/lib/*/fpc/"$version"/msg/errore.msg 2>/dev/null | head -n1)
[ -n "$msgfile" ] || fail "no errore.msg for fpc $version"

stamp=$out/stamp
want="fpc $version $(sha1sum "${BASH_SOURCE[0]}" | cut -c1-40)"
mkdir -p "$out"
exec 9>"$out/lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then echo "$out"; exit 0; fi

rm -rf "$out/bin" "$out/work" "$out/units" "$stamp"
mkdir -p "$out/bin" "$out/work/gen" "$out/work/compiler" "$out/units/i386-win32"
log=$out/work/build.log
run() { "$@" >>"$log" 2>&1 || fail "failed: $* (see $log)"; }

# The compiler, built natively straight from the read-only source tree.
run fpc -FE"$out/work" -FU"$out/work" "$src/compiler/utils/msg2inc.pp"
run "$out/work/msg2inc" "$msgfile" "$out/work/gen/msg" msg
c=$src/compiler
run fpc -O2 -Xs -dI386 -dRELEASE -Fu"$c" -Fu"$c/i386" -Fu"$c/x86" -Fu"$c/systems" \
  -Fi"$out/work/gen" -Fi"$c" -Fi"$c/i386" -Fi"$c/x86" -FU"$out/work/compiler" -FE"$out/bin" -oppcross386 "$c/pp.pas"

# Our own configuration only (-n): /etc/fpc.cfg adds host unit paths.
cfg=$out/i386-win32.cfg
printf '%s\n' -Twin32 -Pi386 "-Fu$out/units/i386-win32" >"$cfg"

# The runtime library: system first, then the unit that pulls in the rest.
r=$src/rtl
ppc=("$out/bin/ppcross386" -n @"$cfg" -O2 -FU"$out/units/i386-win32" -Fi"$r/win" -Fi"$r/inc" -Fi"$r/i386"
  -Fi"$r/x86" -Fi"$r/win32")
run "${ppc[@]}" -Us -Sg "$r/win32/system.pp"
run "${ppc[@]}" -Fi"$r/objpas" "$r/objpas/objpas.pp"
run "${ppc[@]}" -Fi"$r/objpas" -Fi"$r/objpas/sysutils" -Fi"$r/objpas/classes" -Fi"$r/win/wininc" \
  -Fu"$r/win/wininc" -Fu"$r/win" -Fu"$r/win32" -Fu"$r/inc" -Fu"$r/objpas" -Fu"$r/i386" -Fu"$r/x86" "$r/win32/buildrtl.pp"

for unit in system windows sysutils classes; do
  [ -f "$out/units/i386-win32/$unit.ppu" ] || fail "unit $unit was not built (see $log)"
done
echo "$want" >"$stamp"
echo "$out"
