#!/usr/bin/env bash
# The chat world part of the main job, on a build made by scripts/run-main.sh: copies the demo world
# and the chat client's folder into BUILD/world-run, creates the demo's moderator and operator
# accounts, starts zorbelix_server on 127.0.0.1, and runs zorbelix_client against it: in a window
# when a display is available, else headless with an input script that registers a demo user, walks,
# chats and leaves, saving screenshots. Then stops the server and prints the accounts it holds.
# Usage: scripts/world-demo.sh BUILD_DIR
# Environment: WORLD_MODERATOR_PASSWORD and WORLD_OPERATOR_PASSWORD (default: made at random and
# written to world-run/world/demo-accounts.txt, readable by the owner only), CLIENT_TIMEOUT in
# seconds (default 300).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server-lib.sh
build=$1
server_bin=$PWD/$build/servers/zorbelix_server/zorbelix_server
client_bin=$PWD/$build/zorbelix_client/client/zorbelix_client

run=$PWD/$build/world-run
rm -rf "$run"
mkdir -p "$run/shots"
cp -r "$build/demo/zorbelix" "$run/zorbelix"
cp -r "$build/demo/world" "$run/world"
rm -f "$run/world/"world.db*  # a fresh world: no accounts from earlier runs
config=$run/world/world.ini

echo "== chat world: creating the demo's moderator and operator accounts"
random_password() { head -c 12 /dev/urandom | base64 | tr -d '/+=' | cut -c1-16; }  # what the login page can take
moderator_password=${WORLD_MODERATOR_PASSWORD:-}
operator_password=${WORLD_OPERATOR_PASSWORD:-}
if [ -z "$moderator_password" ] || [ -z "$operator_password" ]; then
  moderator_password=${moderator_password:-$(random_password)}
  operator_password=${operator_password:-$(random_password)}
  (umask 077 && printf 'Moderator %s\nOperator %s\n' "$moderator_password" "$operator_password" \
    >"$run/world/demo-accounts.txt")
  echo "   passwords made at random: $run/world/demo-accounts.txt (owner only)"
fi
printf '%s\n' "$moderator_password" | "$server_bin" --config "$config" user add Moderator
"$server_bin" --config "$config" user role Moderator moderator
printf '%s\n' "$operator_password" | "$server_bin" --config "$config" user add Operator
"$server_bin" --config "$config" user role Operator operator

echo "== starting zorbelix_server on 127.0.0.1 (log: $run/server.log)"
server_start "$run" server "$server_bin" --config "$config" --port 0
port=$SERVER_PORT
echo "   listening on port $port"
sed -i "s/^port=.*/port=$port/" "$run/zorbelix/zorbel.ini"

# The headless visit: intro, registration through the look, hobby and person pages, login as
# "Demo", the chat box unfolded (F1), a greeting, a walk, the names list, then Escape back to the
# start page and Escape to end.
shot() { printf 'shot %s/shots/%s.png\n' "$run" "$1"; }
{
  echo "wait 5600"; shot 01-start
  echo "click 180 270"; echo "wait 800"; shot 02-look
  echo "click 440 500"; echo "wait 800"; shot 03-hobbies
  echo "click 150 470"; echo "wait 800"
  echo "char Zorbelhausen"; echo "key down"; echo "char demo@zorbel.example"; echo "wait 200"; shot 04-person
  echo "click 150 470"; echo "wait 800"
  echo "key down"; echo "char Demo"; echo "key down"; echo "char demo_$RANDOM"; echo "wait 200"; shot 05-login
  echo "click 140 460"; echo "wait 4000"; shot 06-entered
  echo "key f1"; echo "wait 800"
  echo "char Hallo zusammen! Grüße vom Marktplatz."; echo "key return"; echo "wait 800"
  echo "click 300 330 right"; echo "wait 3000"; shot 07-walked
  echo "key f3"; echo "wait 800"; shot 08-names
  echo "key escape"; echo "wait 1500"; shot 09-left
  echo "key escape"; echo "wait 500"
} >"$run/visit.txt"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== running zorbelix_client in a window (register with 'Anmelden', or log in; Escape leaves)"
  export ENGINE_FULLSCREEN=${ENGINE_FULLSCREEN:-0}
  input=()
else
  echo "== running zorbelix_client headless (no display): registering 'Demo', walking, chatting, leaving"
  export ENGINE_VIDEO=headless ENGINE_AUDIO=${ENGINE_AUDIO:-null}
  input=(env ENGINE_INPUT="$run/visit.txt")
fi
status=0
# The client's log goes to client.log, the network driver's start-up lines to client-console.txt.
(cd "$run/zorbelix" && ENGINE_LOG="$run/client.log" "${input[@]}" timeout "${CLIENT_TIMEOUT:-300}" "$client_bin" \
  >"$run/client-console.txt") || status=$?

server_stop
echo "== zorbelix_client exit code: $status"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== screenshots of the visit: $run/shots"
  ls "$run/shots" | sed 's/^/   /'
fi
echo "== accounts of the world server:"
"$server_bin" --config "$config" user list | sed 's/^/   /'
echo "== server log (last lines):"
tail -n 12 "$run/server.log" | sed 's/^/   /'
[ "$status" -eq 0 ]
