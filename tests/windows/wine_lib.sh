# Shared by the Windows tests: wine in a private prefix under the build
# folder (never the player's ~/.wine), quiet, without the downloads of Mono
# and Gecko that a new prefix offers.
#   wine_prepare BUILD_WINDOWS_DIR   sets the prefix up (once) and exports it
#   wine_stop                        ends the prefix's wine server
#   check WHAT COMMAND...            one check, counted in $passes or $failures
wine_prepare() {
  export WINEPREFIX="$(cd "$1" && pwd)/wine"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  return 0
}

# The Windows form (Z:\...) of a path of this machine.
windows_path() {
  winepath -w "$1" 2>/dev/null
}

# One check of a test script: counts it in $passes or $failures and says
# ok or FAIL with what it checked.
check() {  # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); echo "ok: $what"; else failures=$((failures + 1)); echo "FAIL: $what"; fi
}
