#!/usr/bin/env bash
# The main job: builds the project with its demo installation and demo packets, starts the packet
# server parcelo_server on 127.0.0.1, runs the update client parcelo_client in a fresh copy of the
# demo installation (in a window when a display is available, else headless with the requester
# answered "yes" by an input script), stops the server, and prints the client's exit code (2 for a
# completed update), the packets it verified and what the update installed. The demo packets are
# signed with a key the build makes (build/<dir>/demo/signing, owner-only, never committed) and the
# demo installation's parcelo.ini holds its public key, so the client installs only what that key
# signed. Then it shows the chat world with
# scripts/world-demo.sh (zorbelix_server and zorbelix_client on 127.0.0.1). Ends with 0 when both
# parts went as they should.
# Environment: JOBS (default 2), CLIENT_TIMEOUT in seconds (default 300), MAIN_BUILD_DIR (default
# build/main).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server-lib.sh

scripts/install-deps.sh main
build=${MAIN_BUILD_DIR:-build/main}
echo "== configuring and building (RelWithDebInfo) with the demo installation and packets"
cmake --preset dev -B "$build" -DENGINE_BUILD_TESTS=OFF -DENGINE_BUILD_BENCH=OFF >build-main.log 2>&1 ||
  { tail -n 40 build-main.log; exit 1; }
cmake --build "$build" -j "${JOBS:-2}" >>build-main.log 2>&1 || { tail -n 40 build-main.log; exit 1; }

run=$build/demo-run
rm -rf "$run"
mkdir -p "$run"
cp -r "$build/demo/parcelo" "$run/install"
cp -r "$build/demo/server" "$run/server"
echo "== demo installation: $run/install ($("$build/tools/versiontool/versiontool" print "$run/install/version.hdr" | sed -n 2p))"
public_key=$(sed -n 's/^public_key=//p' "$run/install/parcelo.ini")
echo "== demo packets, signed with the key made by the build (public key $public_key):"
for packet in "$run"/server/*.bcf; do
  "$build/tools/packettool/packettool" verify "$packet" "$public_key" | sed 's/^/   /'
done

echo "== starting parcelo_server on 127.0.0.1 (log: $run/server.log)"
# A free port is chosen by the system; the server ends by itself after an hour at the latest.
server_start "$run" server "$build/servers/parcelo_server/parcelo_server" --config "$run/server/packets.ini" --port 0
port=$SERVER_PORT
echo "   listening on port $port"
sed -i "s/^port=.*/port=$port/" "$run/install/parcelo.ini"

# Headless, the script clicks the requester's "yes" button every 100 ms: clicks before the requester
# shows go nowhere, and once it is answered the client ignores the rest.
for _ in $(seq 1 600); do printf 'click 226 316\nwait 100\n'; done >"$run/answer-yes.txt"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== running parcelo_client in a window (answer the requester with OK)"
  export ENGINE_FULLSCREEN=${ENGINE_FULLSCREEN:-0}
else
  echo "== running parcelo_client headless (no display); the requester is answered yes"
  export ENGINE_VIDEO=headless
fi
status=0
(cd "$run/install" && ENGINE_INPUT="$PWD/../answer-yes.txt" ENGINE_LOG="$PWD/../client.log" \
  timeout "${CLIENT_TIMEOUT:-300}" "$OLDPWD/$build/parcelo_client/client/parcelo_client") || status=$?

server_stop
echo "== parcelo_client exit code: $status"
echo "== checked by the client before installing (log: $run/client.log):"
{ grep -a 'CLIENT::CheckPacket: ' "$run/client.log" | grep -v 'TEXTBOX: ' | sed 's/^[A-Z]*: /   /'; } || echo "   nothing"
echo "== installed by the update (compared with the demo installation):"
changes=$(diff -rq "$build/demo/parcelo" "$run/install" |
  grep -v -e 'NETAPI.TXT' -e 'NETLOG.TXT' -e 'USERLOG.TXT' -e 'parcelo.ini' || true)
if [ -z "$changes" ]; then
  echo "   nothing"
else
  echo "$changes" | sed -e "s|^Files $build/demo/parcelo/\(.*\) and .* differ$|   changed: \1|" \
                        -e "s|^Only in $run/install: |   new:     |" -e "s|^Only in $run/install/\(.*\): |   new:     \1/|"
fi
echo "   now: $("$build/tools/versiontool/versiontool" print "$run/install/version.hdr" | tr '\n' ' ')"
echo "== server log (last lines):"
grep '^parcelo_server: client ' "$run/server.log" | tail -n 12 | sed 's/^/   /'
update_status=$status

world_status=0
scripts/world-demo.sh "$build" || world_status=$?
[ "$update_status" -eq 2 ] && [ "$world_status" -eq 0 ]
