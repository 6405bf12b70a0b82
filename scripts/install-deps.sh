#!/usr/bin/env bash
# Installs what building, running and testing Lexorin needs on Debian 12, skipping what
# is already there. Never installs wine32: with it, the wine launcher tries the 32-bit
# loader, which these machines cannot run.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 xvfb xauth x11-utils imagemagick fonts-wqy-microhei
  googletest locales
  libboost-dev nlohmann-json3-dev libtomlplusplus-dev libcurl4-openssl-dev wrk
  libsqlite3-dev tcl dpkg-dev xz-utils
  file  # SQLite's configure (making sqlite3.c) runs /usr/bin/file; a bare root lacks it
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Not quiet: a first install downloads hundreds of megabytes, and apt says how many before
# it starts and shows each package as it goes.
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]} (with what they need)"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Wine takes its ANSI code page (936) from this locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "install-deps: making the zh_CN.UTF-8 locale"
  $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
# SQLite for the Windows builds: Debian's own source package, which the build turns into
# sqlite3.c (cmake/SqliteFromDebian.cmake). Source packages need a deb-src entry beside
# the binary ones, with the same mirrors.
sqlite_source=/usr/local/src/lexorin/sqlite3
if ! ls "$sqlite_source"/sqlite3_*.dsc >/dev/null 2>&1; then
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    entry=/etc/apt/sources.list.d/lexorin-deb-src
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $sudo tee "$entry.sources" >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$entry.list" >/dev/null
    fi
  fi
  $sudo apt-get update -qq
  $sudo mkdir -p "$sqlite_source"
  (cd "$sqlite_source" && $sudo apt-get source --download-only -qq sqlite3)
fi
