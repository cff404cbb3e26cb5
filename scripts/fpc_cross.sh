#!/usr/bin/env bash
# fpc_cross.sh [TARGET [OUT]]
# Builds a Free Pascal cross compiler for TARGET (i386-win32, the default, or
# x86_64-win64) and the parts of its runtime library a host needs (system,
# windows, sysutils, classes and what they use) from Debian's native fpc and
# fpc-source: Debian ships no Windows units. Builds once into OUT (default:
# build/fpc in the SDK's folder, or in the repository's) and prints that
# folder; later runs only check the target's stamp. Exits non-zero with a
# reason when it cannot. From the SDK's folder (in the repository the script
# is scripts/fpc_cross.sh):
#
#   out=$(bindings/pascal/fpc_cross.sh) && "$out/bin/ppcross386" -n @"$out/i386-win32.cfg" prog.pas
#   out=$(bindings/pascal/fpc_cross.sh x86_64-win64) && "$out/bin/ppcrossx64" -n @"$out/x86_64-win64.cfg" prog.pas
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $here in
  */bindings/pascal) root=${here%/bindings/pascal} ;;
  *) root=$(dirname "$here") ;;
esac
target=${1:-i386-win32}
out=${2:-$root/build/fpc}
fail() { echo "fpc_cross: $*" >&2; exit 1; }

# The compiler's processor define and name, its processor folders and the
# runtime library's folders for the target.
case $target in
  i386-win32) cpu=I386 compiler=ppcross386 cpudir=i386 os=win32 options=(-Twin32 -Pi386) ;;
  x86_64-win64) cpu=X86_64 compiler=ppcrossx64 cpudir=x86_64 os=win64 options=(-Twin64 -Px86_64) ;;
  *) fail "unknown target $target (i386-win32 or x86_64-win64)" ;;
esac

command -v fpc >/dev/null || fail "no native Free Pascal compiler (Debian package fpc)"
version=$(fpc -iV)
src=/usr/share/fpcsrc/$version
[ -d "$src/compiler" ] && [ -d "$src/rtl/$os" ] || fail "no sources for fpc $version in $src (Debian package fpc-source)"
# The message file the compiler embeds; Debian's source tree lacks it, the
# installed compiler carries the same text.
msgfile=$(ls /usr/lib/*/fpc/"$version"/msg/errore.msg 2>/dev/null | head -n1)
[ -n "$msgfile" ] || fail "no errore.msg for fpc $version"

stamp=$out/stamp-$target
want="fpc $version $(sha1sum "${BASH_SOURCE[0]}" | cut -c1-40)"
mkdir -p "$out"
exec 9>"$out/lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then echo "$out"; exit 0; fi

work=$out/work/$target
units=$out/units/$target
rm -rf "$out/bin/$compiler" "$work" "$units" "$stamp"
mkdir -p "$out/bin" "$work/gen" "$work/compiler" "$units"
log=$work/build.log
run() { "$@" >>"$log" 2>&1 || fail "failed: $* (see $log)"; }

# The compiler, built natively straight from the read-only source tree.
run fpc -FE"$work" -FU"$work" "$src/compiler/utils/msg2inc.pp"
run "$work/msg2inc" "$msgfile" "$work/gen/msg" msg
c=$src/compiler
run fpc -O2 -Xs -d$cpu -dRELEASE -Fu"$c" -Fu"$c/$cpudir" -Fu"$c/x86" -Fu"$c/systems" \
  -Fi"$work/gen" -Fi"$c" -Fi"$c/$cpudir" -Fi"$c/x86" -FU"$work/compiler" -FE"$out/bin" -o$compiler "$c/pp.pas"

# Our own configuration only (-n): /etc/fpc.cfg adds host unit paths.
cfg=$out/$target.cfg
printf '%s\n' "${options[@]}" "-Fu$units" >"$cfg"

# The runtime library: system first, then the unit that pulls in the rest.
r=$src/rtl
ppc=("$out/bin/$compiler" -n @"$cfg" -O2 -FU"$units" -Fi"$r/win" -Fi"$r/inc" -Fi"$r/$cpudir" -Fi"$r/x86"
  -Fi"$r/$os")
run "${ppc[@]}" -Us -Sg "$r/$os/system.pp"
run "${ppc[@]}" -Fi"$r/objpas" "$r/objpas/objpas.pp"
run "${ppc[@]}" -Fi"$r/objpas" -Fi"$r/objpas/sysutils" -Fi"$r/objpas/classes" -Fi"$r/win/wininc" \
  -Fu"$r/win/wininc" -Fu"$r/win" -Fu"$r/$os" -Fu"$r/inc" -Fu"$r/objpas" -Fu"$r/$cpudir" -Fu"$r/x86" "$r/$os/buildrtl.pp"

for unit in system windows sysutils classes; do
  [ -f "$units/$unit.ppu" ] || fail "unit $unit was not built (see $log)"
done
echo "$want" >"$stamp"
echo "$out"
