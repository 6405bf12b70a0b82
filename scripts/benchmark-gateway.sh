#!/usr/bin/env bash
# Prints the gateway's figures (see the README): its own time per request over calling a
# mock provider directly, requests per second with 1, 8 and 64 clients (wrk), and its
# resident memory under that load. Built without sanitizers; run in a network namespace
# of its own when the machine allows one. Figures only: nothing is asserted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}
plain=$build_root/native/plain
"$root/scripts/install-deps.sh"
if [ ! -f "$plain/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DLEXORIN_SANITIZE=OFF >/dev/null
fi
cmake --build "$plain" -j2 --target gateway_benchmark lexorin-service >/dev/null
run=("$plain/bin/gateway_benchmark" "$plain/bin/lexorin-service" "$(command -v wrk)")
if unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'ip link set lo up; exec "$@"' benchmark "${run[@]}"
fi
exec "${run[@]}"
