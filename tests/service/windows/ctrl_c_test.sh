#!/usr/bin/env bash
# Ctrl+C ends lexorin-service.exe cleanly: the request in progress is answered, its
# closing line is printed, and it exits with 0.
#   ctrl_c_test.sh <wine-run.sh> <lexorin-service.exe>
# On Windows the key sends CTRL_C_EVENT to every process of the console (what
# GenerateConsoleCtrlEvent does from a process sharing it). Under Wine a program started
# without a terminal has no console to send it through, so the test sends SIGINT, which
# Wine turns into the same CTRL_C_EVENT for the program's console control handler.
set -euo pipefail
wine_run=$1 gateway=$2
out=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true; rm -rf "$out"' EXIT
port=$(shuf -i 20000-60000 -n 1)

"$wine_run" "$gateway" --test-control --port "$port" >"$out/stdout" 2>"$out/stderr" &
pid=$!
for _ in $(seq 300); do
  grep -q "listening on" "$out/stdout" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "the gateway ended at start:"; cat "$out/stderr"; exit 1; }
  sleep 0.1
done
grep -q "listening on http://127.0.0.1:$port" "$out/stdout" || { echo "no listening line"; cat "$out/stdout"; exit 1; }

# A request in progress when Ctrl+C comes is still answered: its answer is planned to
# come after 1.5 s.
request() {  # printf's arguments, sent on a connection of its own; prints the whole answer
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf "$@" >&3
  cat <&3
  exec 3<&-
}
body=planned-late-answer
request 'POST /control/next?delay_ms=1500 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: %d\r\n\r\n%s' ${#body} "$body" >"$out/plan"
grep -q "HTTP/1.1 200" "$out/plan" || { echo "planning failed:"; cat "$out/plan"; exit 1; }
request 'GET /v2/Http.svc/Translate?text=%%61&to=en HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >"$out/answer" &
client=$!
sleep 0.5
kill -INT "$pid"
wait "$client" || true
status=0
wait "$pid" || status=$?
pid=

failed=0
[ "$status" -eq 0 ] || { echo "exit code $status, expected 0"; failed=1; }
grep -q "lexorin-service stopped" "$out/stdout" || { echo "no closing line"; failed=1; }
[ ! -s "$out/stderr" ] || { echo "standard error:"; cat "$out/stderr"; failed=1; }
grep -q "HTTP/1.1 200" "$out/answer" && grep -q "$body" "$out/answer" ||
  { echo "the request in progress was not answered:"; cat "$out/answer"; failed=1; }
[ "$failed" -eq 0 ] || { echo "--- stdout"; cat "$out/stdout"; exit 1; }
echo "Ctrl+C: the request in progress answered, closing line printed, exit code 0"
