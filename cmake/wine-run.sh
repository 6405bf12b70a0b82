#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest. One Wine prefix per build directory,
# made once; the code page 936 locale; Wine's virtual desktop, so that windows get a
# screen of their own with a frame Wine draws; no crash dialog, so a crash fails a test
# instead of hanging it.
set -euo pipefail
build_dir=${LEXORIN_BUILD_DIR:-$(pwd)}
while [ ! -f "$build_dir/CMakeCache.txt" ] && [ "$build_dir" != / ]; do build_dir=$(dirname "$build_dir"); done
export WINEPREFIX=${WINEPREFIX:-$build_dir/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=${LEXORIN_WINE_LC_ALL:-zh_CN.UTF-8}  # another locale only for a code-page test
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: no DISPLAY; start Xvfb first (scripts/test.sh does)" >&2
  exit 2
fi
if [ ! -f "$WINEPREFIX/.lexorin-ready" ]; then
  (
    flock 9
    [ -f "$WINEPREFIX/.lexorin-ready" ] || echo "wine-run: making the Wine prefix $WINEPREFIX (once)" >&2
    # A prefix is taken as ready only once its settings read back: on a loaded machine a
    # first wineboot can end early and leave a prefix in which no program starts.
    for attempt in 1 2 3; do
      [ -f "$WINEPREFIX/.lexorin-ready" ] && break
      wineboot -i >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1 || true
      if wine reg query 'HKCU\Software\Wine\Explorer\Desktops' /v Default 2>/dev/null | grep -q 1024x768; then
        wineserver -w
        touch "$WINEPREFIX/.lexorin-ready"
      else
        echo "wine-run: the Wine prefix did not come up (attempt $attempt); making it again" >&2
        wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
      fi
    done
    if [ ! -f "$WINEPREFIX/.lexorin-ready" ]; then
      echo "wine-run: cannot make a working Wine prefix in $WINEPREFIX" >&2
      exit 2
    fi
  ) 9>"$build_dir/.wineprefix.lock"
fi
exec wine "$@"
