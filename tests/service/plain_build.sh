#!/usr/bin/env bash
# Builds the gateway and its tests without sanitizers, in a tree of their own, and runs
# them there: a fault that sanitizers hide or change (a header and a library binary that
# disagree on a class's layout, say) fails here too. Builds at most two jobs at a time.
#   plain_build.sh <source dir> <plain build dir> <C compiler> <C++ compiler>
set -euo pipefail
source_dir=$1 build_dir=$2 cc=$3 cxx=$4
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DLEXORIN_SANITIZE=OFF >/dev/null
fi
cmake --build "$build_dir" -j2 --target gateway_all_tests
ctest --test-dir "$build_dir" -R '^(gateway|backend)_' -E 'fuzz' --output-on-failure
