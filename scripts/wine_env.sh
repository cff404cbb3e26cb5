# Sourced by the Wine helpers: one prefix of the project's own, never ~/.wine.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ZELVAN_WINEARCH=win64 picks the 64-bit prefix, which runs 32-bit programs too.
export WINEARCH=${ZELVAN_WINEARCH:-win32}
zelvan_prefix=$root/build/wineprefix
[ "$WINEARCH" = win64 ] && zelvan_prefix=$root/build/wineprefix64
export WINEPREFIX=${ZELVAN_WINEPREFIX:-$zelvan_prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts in a headless prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine names Unix files in the locale's character set, so under C or POSIX a
# name beyond ASCII cannot be made. C.UTF-8 is in every Debian libc, and one
# fixed locale keeps Wine's own (code page, language) the same for every caller.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
