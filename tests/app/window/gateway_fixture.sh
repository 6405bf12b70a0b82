#!/usr/bin/env bash
# Starts and stops mock providers and the gateway in front of them, for the window tests
# that translate through the gateway (CTest fixtures gateway_azure, gateway_openai,
# gateway_fallback).
#   gateway_fixture.sh start|stop <provider> <native bin dir> <port> <state dir>
# <provider> is a backend, or "fallback": the gateway asks a mock Azure first and a mock
# OpenAI-compatible server when Azure fails; that Azure rate-limits every request whose
# text holds LEXORIN_MOCK_RATE_LIMIT_ON. The mocks accept the key the gateway reads from
# the environment (LEXORIN_AZURE_KEY, LEXORIN_OPENAI_KEY, ...) and the model of
# LEXORIN_OPENAI_MODEL, and fail every request whose text holds LEXORIN_MOCK_FAIL_ON with
# the provider's HTTP 500. Only the fallback run keeps a translation memory (a new one in
# the state dir each start); the others run with --no-history, so nothing remembered
# stands in for a mock.
set -euo pipefail
action=$1 provider=$2 bin=$3 port=$4 state_dir=$5
service_fixture=$(cd "$(dirname "$0")/../../translate" && pwd)/service_fixture.sh

stop_mocks() {
  local pid_file pid
  for pid_file in "$state_dir"/mock-*.pid; do
    [ -f "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    rm -f "$pid_file"
    kill "$pid" 2>/dev/null || true
  done
}

# start_mock NAME BACKEND [options...]: prints the mock's base URL.
start_mock() {
  local name=$1 backend=$2
  shift 2
  local pid_file=$state_dir/mock-$name.pid port_file=$state_dir/mock-$name.port
  local log=$state_dir/mock-$name.log key_variable=LEXORIN_${backend^^}_KEY
  rm -f "$port_file"
  local options=(--key "${!key_variable:-}" --port-file "$port_file" "$@")
  [ -z "${LEXORIN_OPENAI_MODEL:-}" ] || options+=(--model "$LEXORIN_OPENAI_MODEL")
  [ -z "${LEXORIN_MOCK_FAIL_ON:-}" ] || options+=(--fail-on "$LEXORIN_MOCK_FAIL_ON")
  # Its own session and no inherited output, so CTest does not wait for it.
  setsid "$bin/mock-provider" "$backend" "${options[@]}" </dev/null >"$log" 2>&1 &
  echo $! >"$pid_file"
  for _ in $(seq 100); do
    [ -s "$port_file" ] && break
    if ! kill -0 "$(cat "$pid_file")" 2>/dev/null; then
      echo "gateway_fixture: mock-provider $backend exited at start:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$port_file" ]; then
    echo "gateway_fixture: mock-provider $backend wrote no port within 10 s" >&2
    return 1
  fi
  echo "http://127.0.0.1:$(cat "$port_file")"
}

case "$action" in
  start)
    if [ ! -x "$bin/mock-provider" ] || [ ! -x "$bin/lexorin-service" ]; then
      echo "gateway_fixture: $bin needs lexorin-service and mock-provider; build them first" \
           "(scripts/build.sh native:lexorin-service,mock-provider)" >&2
      exit 1
    fi
    mkdir -p "$state_dir"
    stop_mocks  # left over from an interrupted run
    if [ "$provider" = fallback ]; then
      rate_limit=()
      [ -z "${LEXORIN_MOCK_RATE_LIMIT_ON:-}" ] || rate_limit=(--rate-limit-on "$LEXORIN_MOCK_RATE_LIMIT_ON")
      first=$(start_mock first azure "${rate_limit[@]}") || { stop_mocks; exit 1; }
      second=$(start_mock second openai) || { stop_mocks; exit 1; }
      echo "gateway_fixture: mock azure on $first, then mock openai on $second"
      printf '[openai]\nendpoint = "%s"\n' "$second" >"$state_dir/fallback.toml"
      rm -rf "$state_dir/memory"
      gateway_options=(--backend azure --endpoint "$first" --fallback openai
                       --config "$state_dir/fallback.toml" --data-dir "$state_dir/memory")
    else
      endpoint=$(start_mock only "$provider") || { stop_mocks; exit 1; }
      echo "gateway_fixture: mock-provider $provider on $endpoint"
      gateway_options=(--backend "$provider" --endpoint "$endpoint" --no-history)
    fi
    if ! "$service_fixture" start "$bin/lexorin-service" "$port" "$state_dir" "${gateway_options[@]}"; then
      stop_mocks
      exit 1
    fi
    ;;
  stop)
    "$service_fixture" stop "$bin/lexorin-service" "$port" "$state_dir"
    stop_mocks
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop <provider> <native bin dir> <port> <state dir>" >&2
    exit 2
    ;;
esac
