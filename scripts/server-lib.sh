# Shell functions of the main job for a server run in the background; sourced, not run.
# Both servers print "listening on port N" once they listen; --port 0 lets the system choose N.

# server_start RUN_FOLDER NAME PROGRAM ARGS...: starts PROGRAM with ARGS (standard error into
# RUN_FOLDER/NAME.log, ended after an hour at the latest), waits up to 10 s for its port and sets
# SERVER_PORT; exits the script with the log shown when the server does not start.
server_start() {
  local folder=$1 name=$2
  shift 2
  SERVER_FOLDER=$folder SERVER_NAME=$name SERVER_PORT=""
  ( timeout -s TERM 3600 "$@" 2>"$folder/$name.log" & echo $! >"$folder/$name.pid"; wait $!
    echo $? >"$folder/$name.rc" ) >/dev/null 2>&1 &
  for _ in $(seq 1 100); do
    SERVER_PORT=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$folder/$name.log" 2>/dev/null | head -n 1 || true)
    [ -n "$SERVER_PORT" ] && break
    sleep 0.1
  done
  if [ -z "$SERVER_PORT" ]; then
    echo "error: $name did not start:" >&2
    cat "$folder/$name.log" >&2 || true
    exit 1
  fi
  trap server_stop EXIT
}

# server_stop: ends the server of the last server_start with SIGTERM and waits up to 10 s for it.
server_stop() {
  kill -TERM "$(cat "$SERVER_FOLDER/$SERVER_NAME.pid")" 2>/dev/null || true
  for _ in $(seq 1 100); do [ -s "$SERVER_FOLDER/$SERVER_NAME.rc" ] && break; sleep 0.1; done
  trap - EXIT
}
