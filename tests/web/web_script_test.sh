#!/usr/bin/env bash
# Two scripts/web side by side, each with its own PORT and RELAY_PORT (free
# loopback ports): each serves the page, answers relay.json with its own
# relay, whose log is its own and has no warning of a password.
#   web_script_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
scratch=$(mktemp -d)
pids=()
relays=()
stop() {
  for pid in "${pids[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done; done
  for relay_port in "${relays[@]}"; do rm -rf "build-web/relay-$relay_port" "build-web/relay-$relay_port.log"; done
  rm -rf "$scratch"
}
trap stop EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$scratch"/web-*.log >&2
  exit 1
}
free_port() {
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })'
}

for n in 1 2; do
  port=$(free_port)
  relay_port=$(free_port)
  PORT=$port RELAY_PORT=$relay_port setsid scripts/web >"$scratch/web-$n.log" 2>&1 &
  pids+=($!)
  relays+=("$relay_port")
  for _ in $(seq 600); do
    curl -sf "http://127.0.0.1:$port/index.html" >/dev/null && break
    kill -0 "${pids[-1]}" 2>/dev/null || fail "scripts/web $n ended"
    sleep 0.1
  done
  relay=$(curl -sf "http://127.0.0.1:$port/relay.json") || fail "scripts/web $n serves no page"
  [ "$relay" = "{\"servers\":[\"ws://127.0.0.1:$relay_port\"]}" ] || fail "relay.json of $n is $relay"
  log=build-web/relay-$relay_port.log
  grep -q "Listening for websocket clients on ws://127.0.0.1:$relay_port" "$log" || fail "no relay in $log"
  grep -q 'Server is ready' "$log" || fail "the relay of $n is not ready"
  ! grep -q -i password "$log" || fail "$log warns of a password"
  echo "scripts/web $n: the page at port $port, its relay at $relay_port, its log $log"
done
