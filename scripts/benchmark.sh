#!/usr/bin/env bash
# Prints Lexorin's start and translate-click times beside a bare floor program's, measured
# alternately under Wine (tests/app/window/benchmarks). Figures only: nothing is asserted.
# Starts the gateway (its sample backend) on the program's port for the clicks; needs that port free.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}
if [ "${LEXORIN_INNER:-}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" release win64:start_benchmark,click_benchmark
  LEXORIN_INNER=1 exec "$root/scripts/with-display.sh" "$0" "$@"
fi
bin=$build_root/win64/bin
export LEXORIN_BUILD_DIR=$build_root/win64
# --test-control: the click benchmark plans the service's answers.
"$build_root/release/bin/lexorin-service" --test-control >"$build_root/benchmark-service.log" 2>&1 &
service_pid=$!
trap 'kill $service_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break; sleep 0.1; done
if ! kill -0 "$service_pid" 2>/dev/null; then
  echo "benchmark: the gateway did not start:" >&2
  cat "$build_root/benchmark-service.log" >&2
  exit 1
fi
cd "$bin"
"$root/cmake/wine-run.sh" start_benchmark.exe
"$root/cmake/wine-run.sh" click_benchmark.exe
