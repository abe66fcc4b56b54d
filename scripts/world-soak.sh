#!/usr/bin/env bash
# The world under a long load: zorbelix_server on 127.0.0.1 with a scratch world of one open layer,
# and zorbelix_bot with 250 users chatting, walking and handling items for SOAK_SECONDS (default
# 300). Prints the bots' summary (logins, messages, lost chat lines, latency percentiles) and the
# server's resident memory every 30 seconds. Exits with the bots' status.
# Environment: BUILD_DIR (default build/dev), SOAK_SECONDS, SOAK_USERS (default 250).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build/dev}
seconds=${SOAK_SECONDS:-300}
users=${SOAK_USERS:-250}
cmake --preset dev -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target zorbelix_server zorbelix_bot -j "${JOBS:-2}" >/dev/null

scratch=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

{
  echo "layer 0"
  echo "size 40 30"
  for _ in $(seq 30); do printf 'row %s\n' "$(printf '.%.0s' $(seq 40))"; done
  echo "start 10 10"
  for i in $(seq 0 29); do echo "spawn $((i + 5)) $((i % 25 + 2)) $i"; done
} >"$scratch/0.wld"
cat >"$scratch/world.ini" <<INI
[server]
max_users=250
password_cost=minimum
[rates]
chat_lines=30
moves=60
[layers]
count=1
layer_0=0.wld
INI

"$build_dir/servers/zorbelix_server/zorbelix_server" --config "$scratch/world.ini" --port 0 >/dev/null 2>"$scratch/server.log" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -nE 's/.*listening on port ([0-9]+).*/\1/p' "$scratch/server.log" | head -n1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "error: the server did not start" >&2; cat "$scratch/server.log" >&2; exit 1; }
echo "== zorbelix_server on port $port; $users bots for $seconds s"

"$build_dir/tools/zorbelix_bot/zorbelix_bot" --server "127.0.0.1:$port" --users "$users" --register \
  --duration "$seconds" --world "$scratch/world.ini" >"$scratch/summary.txt" &
bot_pid=$!
elapsed=0
while kill -0 "$bot_pid" 2>/dev/null; do
  sleep 5
  elapsed=$((elapsed + 5))
  if [ $((elapsed % 30)) -eq 0 ]; then
    echo "  after ${elapsed} s: server memory $(awk '/VmRSS/ {print $2, $3}' "/proc/$server_pid/status")"
  fi
done
status=0
wait "$bot_pid" || status=$?
cat "$scratch/summary.txt"
echo "server peak memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$server_pid/status")"
exit "$status"
