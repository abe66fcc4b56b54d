#!/usr/bin/env bash
# The chat client's frame work time with a crowd on screen, from real traffic. On a build made
# before (it builds nothing): starts zorbelix_server on 127.0.0.1 with a copy of the demo world and
# runs the chat client's one-visit program (zorbelix_visit_probe, the client's own visit loop, headless,
# no sound) on the start layer twice, each visit SECONDS long:
#   anchor: the layer empty apart from the client's own figure;
#   crowd:  BOTS users of zorbelix_bot on the same layer, chatting 6 and walking 12 times a minute,
#           each within ROAM squares of the square where it entered, so that they stay on screen.
# The client records the work time of every pass of its loop (ENGINE_FRAMESTATS). Printed: the
# figures on the layer when the visit ended (from the client's log: figures that entered minus
# those that left, its own included), the frame work time percentiles and maximum, the passes over
# the 25 ms budget, and the crowd's figures next to the anchor's with their ratio.
# Usage: bench/client_frame.sh [BUILD_DIR]   (default build/dev)
# Environment: SECONDS_PER_VISIT (default 30), BOTS (default 50), ROAM (default 3), CROWD_SHOT (a PNG
# file: a screenshot at the end of the crowd's visit; the pass that writes it is measured too).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
seconds=${SECONDS_PER_VISIT:-30}
bots=${BOTS:-50}
roam=${ROAM:-3}
server_bin=$build/servers/zorbelix_server/zorbelix_server
bot_bin=$build/tools/zorbelix_bot/zorbelix_bot
probe_bin=$build/tests/zorbelix_e2e/zorbelix_visit_probe
for program in "$server_bin" "$bot_bin" "$probe_bin"; do
  if [ ! -x "$program" ]; then
    echo "error: $program is missing; build the dev preset with its tests first" >&2
    exit 1
  fi
done
for folder in "$build/demo/zorbelix" "$build/demo/world"; do
  if [ ! -d "$folder" ]; then
    echo "error: $folder is missing; build the demo data first" >&2
    exit 1
  fi
done
server_bin=$(realpath "$server_bin")
bot_bin=$(realpath "$bot_bin")
probe_bin=$(realpath "$probe_bin")

run=$(mktemp -d)
server_pid=""
bot_pid=""
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$bot_pid"
  stop "$server_pid"
  rm -rf "$run"
}
trap cleanup EXIT

# A fresh copy of the demo world: no accounts, the cheapest password cost.
cp -r "$build/demo/zorbelix" "$run/zorbelix"
cp -r "$build/demo/world" "$run/world"
rm -f "$run/world/"world.db*
sed -i 's/^password_cost=.*/password_cost=minimum/' "$run/world/world.ini"

"$server_bin" --config "$run/world/world.ini" --port 0 >"$run/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$run/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "error: zorbelix_server did not start:" >&2
  cat "$run/server.log" >&2
  exit 1
fi
printf '[connect_data]\nport=%s\naddress=127.0.0.1\nkey=zorbel\nhost=localhost\n' "$port" >"$run/zorbelix/zorbel.ini"
# The visits stay SECONDS and leave with Escape; the crowd's may take a screenshot first.
printf 'wait %d\nkey escape\n' "$((seconds * 1000))" >"$run/Anker-input.txt"
{
  printf 'wait %d\n' "$((seconds * 1000))"
  [ -n "${CROWD_SHOT:-}" ] && printf 'shot %s\n' "$(realpath -m "$CROWD_SHOT")"
  printf 'key escape\n'
} >"$run/Menge-input.txt"

# Runs one visit of user NAME (registered first) and leaves its frame statistics in NAME-frames.txt
# and its log in NAME-client.log.
visit() {
  local name=$1 status=0
  (cd "$run/zorbelix" && env ENGINE_VIDEO=headless ENGINE_AUDIO=null ENGINE_INPUT="$run/$name-input.txt" \
    ENGINE_LOG="$run/$name-client.log" ENGINE_FRAMESTATS="$run/$name-frames.txt" ZBX_LOGIN="$name" \
    ZBX_PASSWORD=bench-pw ZBX_REGISTER=1 timeout "$((seconds + 60))" "$probe_bin" >"$run/$name-output.txt" 2>&1) ||
    status=$?
  # 10: the visit ended with Escape, back to where it started.
  if [ "$status" -ne 10 ] || [ ! -s "$run/$name-frames.txt" ]; then
    echo "error: the $name visit failed (exit status $status); last lines of its log:" >&2
    tail -n 20 "$run/$name-client.log" >&2 || true
    exit 1
  fi
}

# Waits until COUNT users have logged in to the world server (its log has a line for each login).
wait_for_logins() {
  local count=$1
  for _ in $(seq 1 300); do
    [ "$(grep -c ' logged in as user ' "$run/server.log" || true)" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "error: the bots did not log in:" >&2
  tail -n 20 "$run/bots.log" >&2 || true
  exit 1
}

echo "== anchor: ${seconds} s visit of the empty start layer"
visit Anker
echo "== crowd: ${seconds} s visit of the start layer with $bots bots (roaming $roam squares)"
"$bot_bin" --server "127.0.0.1:$port" --users "$bots" --register --rate chat=6,move=12 \
  --duration "$((seconds + 30))" --world "$run/world/world.ini" --roam "$roam" --prefix gast \
  >"$run/bots.log" 2>&1 &
bot_pid=$!
wait_for_logins "$((bots + 1))"
visit Menge
stop "$bot_pid"
bot_pid=""

python3 - "$run" <<'PY'
import sys

run = sys.argv[1]

def frames(name):
    with open(f"{run}/{name}-frames.txt") as handle:
        return {key: float(value) for key, value in (line.strip().split("=", 1) for line in handle if "=" in line)}

def figures(name):
    # The client's log is UTF-8; every figure entering or leaving the layer has its line.
    with open(f"{run}/{name}-client.log", encoding="utf-8", errors="replace") as handle:
        log = handle.read()
    return log.count("betritt die Ebene") - log.count("verlässt die Ebene")

rows = [("anchor (empty layer)", "Anker"), ("crowd", "Menge")]
stats = {name: frames(name) for _, name in rows}
columns = ["p50_ms", "p90_ms", "p99_ms", "max_ms"]
print(f"{'frame work time':22} {'figures':>7} {'frames':>7} {'p50 ms':>8} {'p90 ms':>8} {'p99 ms':>8} {'max ms':>8} {'> 25 ms':>8}")
for label, name in rows:
    s = stats[name]
    print(f"{label:22} {figures(name):7d} {int(s['frames']):7d} " + " ".join(f"{s[c]:8.3f}" for c in columns)
          + f" {int(s['over_budget']):8d}")
anchor, crowd = stats["Anker"], stats["Menge"]
ratios = " ".join(f"{crowd[c] / anchor[c]:7.2f}x" if anchor[c] > 0 else f"{'-':>8}" for c in columns)
print(f"{'ratio crowd / anchor':22} {'':7} {'':7} {ratios}")
PY
