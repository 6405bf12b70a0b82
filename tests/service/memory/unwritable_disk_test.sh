#!/usr/bin/env bash
# The translation memory on a disk that fills up, then on one mounted read-only: every
# translation is still answered, and each problem costs one console line, not a crash.
# Needs a mount and a network namespace of its own (a small tmpfs, the gateway's port);
# skipped (77) where the machine allows none.
#   unwritable_disk_test.sh <native bin dir>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  unshare -mn true 2>/dev/null || { echo "unwritable_disk_test: no mount namespace here; skipped"; exit 77; }
  exec unshare -mn bash "$0" --inside "$1"
fi
bin=$2
ip link set lo up
work=$(mktemp -d)
mkdir "$work/disk"
mount -t tmpfs -o size=1m tmpfs "$work/disk"
port=18080
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  umount "$work/disk" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "unwritable_disk_test: $*" >&2; [ ! -f "$work/gateway.log" ] || cat "$work/gateway.log" >&2; exit 1; }

"$bin/mock-provider" azure --key disk-key --port-file "$work/mock.port" >"$work/mock.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/mock.port" ] && break; sleep 0.1; done
[ -s "$work/mock.port" ] || fail "the mock provider did not start"

start_gateway() {
  rm -f "$work/gateway.log"
  LEXORIN_AZURE_KEY=disk-key "$bin/lexorin-service" --backend azure --port $port \
    --endpoint "http://127.0.0.1:$(cat "$work/mock.port")" --data-dir "$work/disk/data" \
    >"$work/gateway.log" 2>&1 &
  gateway=$!
  pids+=($gateway)
  for _ in $(seq 100); do grep -qs "listening on" "$work/gateway.log" && return 0; sleep 0.1; done
  fail "the gateway did not start"
}
stop_gateway() {
  kill "$gateway"
  wait "$gateway" || fail "the gateway did not stop cleanly"
}
# translate TEXT: the status of the gateway's answer.
translate() {
  curl -s -o /dev/null -w '%{http_code}' --noproxy '*' \
    "http://127.0.0.1:$port/v2/Http.svc/Translate?appId=X&text=$1&from=zh-CHS&to=en"
}

# Texts of 9,000 Chinese characters (27 KB, twice that with the translation) fill 1 MB
# within a few dozen requests; twenty more after the disk is full.
start_gateway
filler=$(printf '%%E4%%BD%%A0%.0s' $(seq 9000))
full_at=0
for i in $(seq 200); do
  [ "$(translate "$i$filler")" = 200 ] || fail "request $i on a filling disk was not answered"
  if [ $full_at -eq 0 ] && grep -q "cannot record" "$work/gateway.log"; then full_at=$i; fi
  [ $full_at -eq 0 ] || [ $i -lt $((full_at + 20)) ] || break
done
[ $full_at -gt 0 ] || fail "a full disk was never noticed"
[ "$(grep -c "cannot record" "$work/gateway.log")" = 1 ] || fail "a full disk took more than one line"
stop_gateway
echo "full disk: noticed at request $full_at, one line, every request answered"

mount -o remount,ro "$work/disk"
start_gateway
for i in 1 2 3; do
  [ "$(translate "read-only-$i")" = 200 ] || fail "request $i on a read-only disk was not answered"
done
problems=$(grep -c "translation memory off\|cannot record" "$work/gateway.log" || true)
[ "$problems" = 1 ] || fail "a read-only disk took $problems lines, not one"
stop_gateway
echo "read-only disk: one line, every request answered:"
grep "translation memory off\\|cannot record" "$work/gateway.log"
