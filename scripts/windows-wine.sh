# Sourced by the Windows scripts: wine in a prefix of the build's own, with one wineserver
# kept running while they work (without it each start of a program takes seconds).
# WINE_BUILD names the Windows build folder.
export WINEPREFIX="${WINEPREFIX:-$WINE_BUILD/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts to install Mono or Gecko into a fresh prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

startWine() {
  mkdir -p "$WINEPREFIX"
  # Already running for this prefix when one script calls another.
  wineserver -p 2>/dev/null || true
  wine cmd /c exit >/dev/null 2>&1
}

stopWine() {
  wineserver -k 2>/dev/null || true
}
