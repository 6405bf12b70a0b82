#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb for its duration.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then exec "$@"; fi
# Xvfb picks a display nobody holds (its lock file and its sockets both free) and writes
# its number to the pipe once it accepts clients; a number chosen here from lock files
# alone could belong to a server that keeps none.
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
# -noreset: the server otherwise resets whenever its last client leaves, between two Wine
# programs; a Wine test once sat 17 minutes after its program ended, and went on at once
# when another client connected to the display.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
# A loaded machine can take seconds to bring the server up; without it every window
# test would fail for a reason of its own. A server that dies first closes the pipe.
number=
read -r -t 60 number <"$fifo_dir/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "with-display: Xvfb did not start" >&2
  exit 2
fi
export DISPLAY=:$number
"$@"
