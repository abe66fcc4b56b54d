#!/usr/bin/env bash
# The chat world as a cluster on this machine: a throwaway PostgreSQL server (in a temporary folder,
# run as an unprivileged user, reachable only over a Unix socket in that folder), nats-server, three
# zorbelix_server nodes with the demo world, and HAProxy in TCP mode in front of them (least
# connections, a TCP health check on each node), everything on 127.0.0.1 with ports the system
# chose. Two headless chat clients, Anna and Bert, register through HAProxy's one address, land on
# different nodes, meet on the first layer and greet each other. The script prints on which node
# each landed and what each heard, stops everything it started and ends with 0 when both heard the
# other on different nodes.
# Usage: scripts/cluster-demo.sh BUILD_DIR      (a build with the demo: scripts/run-main.sh, or the
#        dev preset with the demo_* targets)
# Environment: CLIENT_TIMEOUT in seconds (default 120). The run's logs stay in BUILD_DIR/cluster-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/cluster-demo.sh BUILD_DIR}
server_bin=$PWD/$build/servers/zorbelix_server/zorbelix_server
client_bin=$PWD/$build/zorbelix_client/client/zorbelix_client
nodes=(alpha beta gamma)

for program in "$server_bin" "$client_bin"; do
  [ -x "$program" ] || { echo "error: $program is missing; build $build first" >&2; exit 1; }
done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
nats_bin=$(command -v nats-server || echo /usr/sbin/nats-server)
haproxy_bin=$(command -v haproxy || echo /usr/sbin/haproxy)
if [ -z "$pg_bin" ] || [ ! -x "$nats_bin" ] || [ ! -x "$haproxy_bin" ]; then
  echo "error: PostgreSQL, nats-server and haproxy are needed (scripts/install-deps.sh installs them)" >&2
  exit 1
fi

run=$PWD/$build/cluster-run
rm -rf "$run"
mkdir -p "$run/world"
cp -r "$build/demo/zorbelix" "$run/zorbelix"
# PostgreSQL's data and socket live in a private temporary folder owned by the user it runs as.
pg_folder=$(mktemp -d /tmp/cluster-demo-pg.XXXXXX)

# Everything started is remembered by its process id and ended on the way out, newest first.
started=()
cleanup() {
  local status=$? pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$pg_folder"
  exit "$status"
}
trap cleanup EXIT INT TERM

# free_port: a loopback TCP port that was free a moment ago.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; false after SECONDS.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# listening PORT: true when a socket listens on 127.0.0.1:PORT (looked up without connecting).
listening() {
  grep -q "0100007F:$(printf '%04X' "$1") 00000000:0000 0A" /proc/net/tcp
}

# PostgreSQL refuses to run as root; root runs its programs as nobody (setpriv execs the program,
# so a process id taken of it is the program's own).
as_postgres=()
[ "$(id -u)" -ne 0 ] || as_postgres=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

echo "== PostgreSQL: a throwaway server in $pg_folder (Unix socket only, as $( [ "$(id -u)" -eq 0 ] && echo nobody || id -un))"
pg_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
(umask 077 && printf '%s\n' "$pg_password" >"$pg_folder/password")
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$pg_folder"
"${as_postgres[@]}" "$pg_bin/initdb" -D "$pg_folder/data" -U postgres --pwfile "$pg_folder/password" -A scram-sha-256 \
  -E UTF8 --locale=C --no-instructions >"$run/initdb.log" 2>&1 || { cat "$run/initdb.log" >&2; exit 1; }
rm -f "$pg_folder/password"
"${as_postgres[@]}" "$pg_bin/postgres" -D "$pg_folder/data" -k "$pg_folder" -c listen_addresses= >"$run/postgres.log" 2>&1 &
started+=($!)
# The superuser and the nodes' role zorbelix share the random password; the nodes find it in a
# password file (owner only, removed with the server's folder), never in world.ini or a log.
(umask 077 && printf '*:*:*:*:%s\n' "$pg_password" >"$pg_folder/pgpass")
export PGPASSFILE=$pg_folder/pgpass
wait_for 30 "$pg_bin/pg_isready" -h "$pg_folder" -d postgres || { echo "error: PostgreSQL did not start" >&2; cat "$run/postgres.log" >&2; exit 1; }
# The statement goes in on standard input, so that the password never shows in a process list.
printf "CREATE ROLE zorbelix LOGIN PASSWORD '%s';\n" "$pg_password" |
  "$pg_bin/psql" -h "$pg_folder" -U postgres -d postgres -q -v ON_ERROR_STOP=1
"$pg_bin/createdb" -h "$pg_folder" -U postgres --owner zorbelix --encoding UTF8 --template template0 zorbelix
database="postgresql://zorbelix@/zorbelix?host=$pg_folder"

nats_port=$(free_port)
echo "== nats-server on 127.0.0.1:$nats_port"
"$nats_bin" -a 127.0.0.1 -p "$nats_port" >"$run/nats.log" 2>&1 &
started+=($!)
wait_for 10 grep -q "Server is ready" "$run/nats.log" || { echo "error: nats-server did not start" >&2; cat "$run/nats.log" >&2; exit 1; }

# Each node has a world.ini of its own next to the demo's (the layer files are found relative to
# it; its control socket is NODE.ini-control).
declare -A node_port
for node in "${nodes[@]}"; do
  sed -e "s|^database=.*|database=$database|" "$build/demo/world/world.ini" >"$run/world/$node.ini"
  printf '\n[cluster]\nnode=%s\nnats=nats://127.0.0.1:%s\n' "$node" "$nats_port" >>"$run/world/$node.ini"
  "$server_bin" --config "$run/world/$node.ini" --port 0 2>"$run/$node.log" &
  started+=($!)
done
for node in "${nodes[@]}"; do
  wait_for 20 grep -q "listening on port" "$run/$node.log" ||
    { echo "error: node $node did not start:" >&2; cat "$run/$node.log" >&2; exit 1; }
  node_port[$node]=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$run/$node.log" | head -n 1)
  echo "== node $node: zorbelix_server on 127.0.0.1:${node_port[$node]} (log: $run/$node.log)"
done

front_port=$(free_port)
{
  printf 'global\n    log stdout format raw local0 info\n    maxconn 4096\n'
  printf 'defaults\n    mode tcp\n    log global\n    option tcplog\n'
  printf '    timeout connect 5s\n    timeout client 10m\n    timeout server 10m\n    retries 3\n    option redispatch\n'
  printf 'frontend world\n    bind 127.0.0.1:%s\n    default_backend nodes\n' "$front_port"
  printf 'backend nodes\n    balance leastconn\n'
  for node in "${nodes[@]}"; do
    printf '    server %s 127.0.0.1:%s check inter 1s fall 2 rise 2\n' "$node" "${node_port[$node]}"
  done
} >"$run/haproxy.cfg"
echo "== HAProxy on 127.0.0.1:$front_port in TCP mode, least connections over ${#nodes[@]} nodes (config: $run/haproxy.cfg)"
"$haproxy_bin" -f "$run/haproxy.cfg" -db >"$run/haproxy.log" 2>&1 &
started+=($!)
wait_for 10 listening "$front_port" ||
  { echo "error: HAProxy did not start" >&2; cat "$run/haproxy.log" >&2; exit 1; }

# A client folder for each user, with HAProxy's address as its one server.
# visit NAME GREETING WAIT_BEFORE_MS STAY_MS: the input script that registers NAME (through the
# look, hobby and person pages), opens the chat box, waits, says GREETING, stays and leaves.
visit() {
  local name=$1 greeting=$2 before=$3 stay=$4
  echo "wait 5600"
  echo "click 180 270"; echo "wait 800"
  echo "click 440 500"; echo "wait 800"
  echo "click 150 470"; echo "wait 800"
  echo "char Zorbelhausen"; echo "key down"; echo "char ${name,,}@zorbel.example"; echo "wait 200"
  echo "click 150 470"; echo "wait 800"
  echo "key down"; echo "char $name"; echo "key down"; echo "char ${name,,}_$RANDOM"; echo "wait 200"
  echo "click 140 460"; echo "wait 4000"
  echo "key f1"; echo "wait $before"
  echo "char $greeting"; echo "key return"; echo "wait $stay"
  echo "key escape"; echo "wait 1500"
  echo "key escape"; echo "wait 500"
}
export ENGINE_VIDEO=headless ENGINE_AUDIO=${ENGINE_AUDIO:-null}
client_pids=()
# start_client NAME GREETING WAIT_BEFORE_MS STAY_MS
start_client() {
  local name=$1
  cp -r "$run/zorbelix" "$run/client-$name"
  sed -i "s/^port=.*/port=$front_port/" "$run/client-$name/zorbel.ini"
  visit "$@" >"$run/client-$name/visit.txt"
  (cd "$run/client-$name" && ENGINE_INPUT=visit.txt ENGINE_LOG="$run/client-$name.log" \
    exec timeout "${CLIENT_TIMEOUT:-120}" "$client_bin" >"$run/client-$name-console.txt" 2>&1) &
  client_pids+=($!)
  started+=($!)
}
echo "== two headless clients through HAProxy: Anna, and 3 s later Bert"
# Anna greets once Bert is in; Bert answers; both stay until the other's line has arrived.
start_client Anna "Hallo Bert, hier ist Anna!" 9000 9000
sleep 3
start_client Bert "Hallo Anna! Grüße von Bert." 10000 6000
codes=()
for pid in "${client_pids[@]}"; do
  code=0
  wait "$pid" || code=$?
  codes+=("$code")
done
echo "== the clients ended (exit codes: Anna ${codes[0]}, Bert ${codes[1]})"

landed_on() {  # the node whose log names NAME's login
  for node in "${nodes[@]}"; do
    grep -q "$1 logged in as user" "$run/$node.log" && { echo "$node"; return; }
  done
  echo "none"
}
heard() {  # the lines the client of $1 heard from $2
  { grep -a "ZORBCHAT: :$2: " "$run/client-$1.log" | sed "s/.*ZORBCHAT: :\(.*\) from ID: .*/\1/" | tr -d '\r'; } || true
}
anna_node=$(landed_on Anna)
bert_node=$(landed_on Bert)
echo "== where the users landed (from the nodes' logs):"
for node in "${nodes[@]}"; do
  what=$({ grep -E "logged in as user|left the world|registered" "$run/$node.log" || true; } |
    sed 's/^zorbelix_server: //' | paste -sd';' - | sed 's/;/; /g')
  echo "   $node: ${what:-nobody}"
done
echo "   Anna landed on $anna_node, Bert on $bert_node"
echo "== what they heard (from the clients' logs):"
anna_heard=$(heard Anna Bert)
bert_heard=$(heard Bert Anna)
echo "   Anna heard: ${anna_heard:-nothing from Bert}"
echo "   Bert heard: ${bert_heard:-nothing from Anna}"
echo "== HAProxy's connections:"
grep -a -E "world nodes/" "$run/haproxy.log" | sed 's/^/   /' | tail -n 6 || true

ok=1
[ "$anna_node" != none ] && [ "$bert_node" != none ] && [ "$anna_node" != "$bert_node" ] || ok=0
[ -n "$anna_heard" ] && [ -n "$bert_heard" ] || ok=0
[ "${codes[0]}" -eq 0 ] && [ "${codes[1]}" -eq 0 ] || ok=0
if [ "$ok" -eq 1 ]; then
  echo "== Anna (on $anna_node) and Bert (on $bert_node) met on the first layer and heard each other"
else
  echo "== the demo did not go as it should (logs in $run)"
fi
echo "== stopping HAProxy, the nodes, nats-server and PostgreSQL"
[ "$ok" -eq 1 ]
