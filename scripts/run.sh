#!/usr/bin/env bash
# Builds what running needs and runs Lexorin under Wine with the translation service.
# Shows one round trip (a text typed, translated by the service, copied), each step
# confirmed, and takes a screenshot. With a display the window then stays open until you
# close it; without one, everything runs on a private Xvfb and the screenshot's path is
# printed. Ends non-zero, with the reason, when the service cannot start or a step of the
# round trip did not happen. Arguments go to lexorin-service (none: the sample backend).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${LEXORIN_BUILD_ROOT:-$root/build}

if [ "${LEXORIN_INNER:-}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" release win64:Lexorin,round_trip
  headless=0
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then headless=1; fi
  LEXORIN_INNER=1 LEXORIN_HEADLESS=$headless exec "$root/scripts/with-display.sh" "$0" "$@"
fi

bin=$build_root/win64/bin
wine_run=$root/cmake/wine-run.sh
export LEXORIN_BUILD_DIR=$build_root/win64
export WINEPREFIX=$build_root/win64/wineprefix
shot=${LEXORIN_SCREENSHOT:-$build_root/lexorin-screenshot.png}
service_log=$build_root/lexorin-service.log
service_errors=$build_root/lexorin-service.errors
# The service the program was built to talk to.
host=$(sed -n 's/^LEXORIN_SERVICE_HOST:[A-Z]*=//p' "$build_root/win64/CMakeCache.txt")
port=${host##*:}
[ "$port" != "$host" ] || port=80

fail() { echo "run.sh: $*" >&2; exit 1; }

service_pid=
end_all() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap end_all EXIT

port_answers() { (exec 3<>"/dev/tcp/${host%:*}/$port") 2>/dev/null; }

# The service is ready once it has printed its first line, which comes after it has taken
# its port, and the port the program talks to answers. An exit before that is a failure
# to start, whose reason it wrote to standard error. The logs are emptied here, not by
# the redirection, which happens in the started process and may come after the first
# look at them.
: >"$service_log"
: >"$service_errors"
# --test-control: the round trip reads back the request the service received.
"$build_root/release/bin/lexorin-service" --test-control "$@" >"$service_log" 2>"$service_errors" &
service_pid=$!
ready=0
for _ in $(seq 100); do
  if ! kill -0 "$service_pid" 2>/dev/null; then
    code=0
    wait "$service_pid" || code=$?
    service_pid=
    cat "$service_log"
    fail "lexorin-service could not start (exit $code): $(tr '\n' ' ' <"$service_errors")"
  fi
  if [ -s "$service_log" ] && port_answers; then ready=1; break; fi
  sleep 0.1
done
if [ "$ready" != 1 ]; then
  [ -s "$service_log" ] || fail "lexorin-service said nothing within 10 s; see $service_errors"
  fail "Lexorin talks to $host, but nothing answers there; lexorin-service says: $(head -n 1 "$service_log")"
fi
head -n 3 "$service_log"

# The program alone in a folder of its own, as a user has it: it writes its skin engine
# beside itself, which in the build's folder would be the build's own engine.
mkdir -p "$build_root/run"
cp "$bin/Lexorin.exe" "$build_root/run/"
"$wine_run" "$build_root/run/Lexorin.exe" &
program_pid=$!
code=0
timeout 300 "$wine_run" "$bin/round_trip.exe" || code=$?
sleep 0.5
import -window root -crop 1024x768+0+0 +repage "$shot" || true
echo "Screenshot: $shot"
# Exit code 1 is the round trip's own failure, whose one line names the step.
case "$code" in
  0) ;;
  1) exit 1 ;;
  124) fail "the round trip did not end within 300 s" ;;
  *) fail "the round-trip tool ended with exit code $code" ;;
esac

if [ "$LEXORIN_HEADLESS" != 1 ]; then
  echo "Lexorin is running; close its window to end."
  wait "$program_pid" || true
fi
