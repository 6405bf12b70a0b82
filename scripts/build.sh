#!/usr/bin/env bash
# Configures and builds the three trees the tests use: build/win64 (the program, run and
# tested under Wine), build/win32 (built and inspected only) and build/native (the pure
# routines under sanitizers, the fuzzers and the gateway). In them a compiler warning is an
# error. Pass tree names to build fewer, and TREE:TARGET,TARGET to build only those
# targets of a tree:
#   scripts/build.sh release win64:Lexorin,round_trip
# The tree `release` (never built by default) is the gateway as a user runs it: optimised,
# without sanitizers or tests, build/release/bin/lexorin-service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}
jobs=${LEXORIN_BUILD_JOBS:-$(nproc)}
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native win64 win32)
for request in "${trees[@]}"; do
  tree=${request%%:*}
  targets=()
  if [ "$tree" != "$request" ]; then IFS=, read -r -a targets <<<"${request#*:}"; fi
  case "$tree" in
    win64) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
                 -DLEXORIN_NATIVE_BUILD_DIR="$build_root/native") ;;
    win32) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DLEXORIN_TESTS=OFF) ;;
    native) args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLEXORIN_SANITIZE=ON) ;;
    release) args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLEXORIN_SANITIZE=OFF
                   -DLEXORIN_TESTS=OFF -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
                   -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
             [ ${#targets[@]} -gt 0 ] || targets=(lexorin-service) ;;
    *) echo "build.sh: unknown tree $tree (native, win64, win32 or release)" >&2; exit 2 ;;
  esac
  # The release tree is built on users' machines, whose compilers may warn of more.
  [ "$tree" = release ] || args+=(-DLEXORIN_WARNINGS_AS_ERRORS=ON)
  what="all targets"
  [ ${#targets[@]} -eq 0 ] || what=${targets[*]}
  echo "build.sh: $build_root/$tree ($what)"
  cmake -S "$root" -B "$build_root/$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "${args[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build_root/$tree" --parallel "$jobs" --target "${targets[@]}"
  else
    cmake --build "$build_root/$tree" --parallel "$jobs"
  fi
done
