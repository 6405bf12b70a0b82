#!/usr/bin/env bash
# Starts and stops a mock provider and the gateway in front of it, for the window tests
# that translate through the gateway (CTest fixtures gateway_azure, gateway_openai).
#   gateway_fixture.sh start|stop <provider> <native bin dir> <port> <state dir>
# The mock accepts the key the gateway reads from the environment (LEXORIN_AZURE_KEY,
# LEXORIN_OPENAI_KEY, ...) and the model of LEXORIN_OPENAI_MODEL, and fails every request
# whose text holds LEXORIN_MOCK_FAIL_ON with the provider's HTTP 500.
set -euo pipefail
action=$1 provider=$2 bin=$3 port=$4 state_dir=$5
service_fixture=$(cd "$(dirname "$0")/../../translate" && pwd)/service_fixture.sh
mock_pid_file=$state_dir/mock-provider.pid
mock_port_file=$state_dir/mock-provider.port
mock_log=$state_dir/mock-provider.log

stop_mock() {
  [ -f "$mock_pid_file" ] || return 0
  local pid
  pid=$(cat "$mock_pid_file")
  rm -f "$mock_pid_file"
  kill "$pid" 2>/dev/null || true
}

case "$action" in
  start)
    if [ ! -x "$bin/mock-provider" ] || [ ! -x "$bin/lexorin-service" ]; then
      echo "gateway_fixture: $bin needs lexorin-service and mock-provider; build them first" \
           "(scripts/build.sh native:lexorin-service,mock-provider)" >&2
      exit 1
    fi
    mkdir -p "$state_dir"
    stop_mock  # left over from an interrupted run
    rm -f "$mock_port_file"
    key_variable=LEXORIN_${provider^^}_KEY
    mock_options=(--key "${!key_variable:-}" --port-file "$mock_port_file")
    [ -z "${LEXORIN_OPENAI_MODEL:-}" ] || mock_options+=(--model "$LEXORIN_OPENAI_MODEL")
    [ -z "${LEXORIN_MOCK_FAIL_ON:-}" ] || mock_options+=(--fail-on "$LEXORIN_MOCK_FAIL_ON")
    # Its own session and no inherited output, so CTest does not wait for it.
    setsid "$bin/mock-provider" "$provider" "${mock_options[@]}" </dev/null >"$mock_log" 2>&1 &
    echo $! >"$mock_pid_file"
    for _ in $(seq 100); do
      [ -s "$mock_port_file" ] && break
      if ! kill -0 "$(cat "$mock_pid_file")" 2>/dev/null; then
        echo "gateway_fixture: mock-provider $provider exited at start:" >&2
        cat "$mock_log" >&2
        rm -f "$mock_pid_file"
        exit 1
      fi
      sleep 0.1
    done
    if [ ! -s "$mock_port_file" ]; then
      echo "gateway_fixture: mock-provider $provider wrote no port within 10 s" >&2
      stop_mock
      exit 1
    fi
    endpoint=http://127.0.0.1:$(cat "$mock_port_file")
    echo "gateway_fixture: mock-provider $provider on $endpoint"
    if ! "$service_fixture" start "$bin/lexorin-service" "$port" "$state_dir" \
           --backend "$provider" --endpoint "$endpoint" --no-history; then
      stop_mock
      exit 1
    fi
    ;;
  stop)
    "$service_fixture" stop "$bin/lexorin-service" "$port" "$state_dir"
    stop_mock
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop <provider> <native bin dir> <port> <state dir>" >&2
    exit 2
    ;;
esac
