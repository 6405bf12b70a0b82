#!/usr/bin/env bash
# Takes the tray program's screenshots for docs/ under Wine's virtual desktop: its
# settings window after a test, its log, its history and its tray menu (tray_screenshots.exe brings
# each one up and says when). Builds what it needs in build/win64 first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}
out=${1:-$root/docs}
if [ -z "${LEXORIN_SCREENSHOT_DISPLAY:-}" ]; then
  "$root/scripts/build.sh" win64:tray_screenshots,LexorinGateway
  LEXORIN_SCREENSHOT_DISPLAY=1 exec "$root/scripts/with-display.sh" "$0" "$@"
fi
tree=$build_root/win64
export LEXORIN_BUILD_DIR=$tree
cd "$tree/bin"
# The virtual desktop is 1024 x 768 at the top left of the screen.
"$root/cmake/wine-run.sh" tray_screenshots.exe 2>/dev/null | while read -r word name; do
  name=${name%$'\r'}
  [ "$word" = SHOT ] || continue
  sleep 1
  case "$name" in
    settings) crop=468x380+38+38 ;;
    log) crop=724x302+38+38 ;;
    history) crop=804x302+38+38 ;;
    menu) crop=300x150+724+618 ;;
    *) continue ;;
  esac
  import -window root -crop "$crop" +repage "$out/tray-$name.png"
  echo "screenshot: $out/tray-$name.png"
done
