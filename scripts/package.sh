#!/usr/bin/env bash
# Builds the portable Windows package, build/package/Lexorin-<version>-win64.zip: Lexorin.exe,
# LexorinGateway.exe, lexorin-service.exe, a sample configuration for each backend and
# README.txt, in one folder. The version is the project's (CMakeLists.txt), as in the
# programs' version resources. Only the program and the gateways are built (no tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}
"$root/scripts/install-deps.sh"
tree=$build_root/package
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DLEXORIN_TESTS=OFF >/dev/null
cmake --build "$tree" --target package_zip
zip=$(ls -t "$tree"/Lexorin-*-win64.zip | head -n 1)
echo "Package: $zip ($(du -k "$zip" | cut -f1) KiB)"
