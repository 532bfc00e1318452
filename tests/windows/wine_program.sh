#!/bin/bash
# Runs a Windows program under wine in the prefix WINEPREFIX names (set up
# by wine_lib.sh's wine_prepare): the cross build's emulator for its tests.
#   WINEPREFIX=DIR wine_program.sh PROGRAM.exe ARGUMENTS...
[ -n "${WINEPREFIX:-}" ] || { echo "wine_program.sh: WINEPREFIX is not set" >&2; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
exec wine "$@"
