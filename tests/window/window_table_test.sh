#!/usr/bin/env bash
# Two real windows at one online table over the repository's relay (started
# from relay/nats.conf on free loopback ports) under a virtual X server: one
# hosts with --host, the other joins with the link the host printed. The
# guest's native picture (Shift+F12) is the host's at each step; a key out of
# its turn is kept from the game; with its seat taken through F7 its key
# plays its turn. The relay stopped in the guest's turn and started again,
# the guest says it is reconnecting, comes back to its seat and its key plays
# on; the host's link still takes a new guest. The host gone, the guest says
# so and stays.
#   window_table_test.sh PAWNS SOURCE_DIR NATS_SERVER NOTICE_PICTURE
set -euo pipefail
pawns=$(realpath "$1")
root=$(cd "$2" && pwd)
nats_server=$3
notice_picture=$(realpath "$4")
work=$(mktemp -d)
trap 'status=$?; kill "${newcomer:-}" "${guest:-}" "${host:-}" "${relay:-}" "${xserver:-}" 2>/dev/null || true; [ $status -eq 0 ] && rm -rf "$work"; exit $status' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  echo "screenshots and the windows' output are in $work" >&2
  exit 1
}

freePort() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
nats_port=$(freePort)
sed -e "s/127\.0\.0\.1:4216/127.0.0.1:$nats_port/" -e "s/127\.0\.0\.1:8016/127.0.0.1:$(freePort)/" \
  "$root/relay/nats.conf" >nats.conf
cp "$root/relay/tables.conf" .
startRelay() {  # log
  "$nats_server" -c nats.conf >"$1" 2>&1 &
  relay=$!
  for _ in $(seq 100); do grep -q "Server is ready" "$1" && return; sleep 0.1; done
  fail "the relay did not start ($1)"
}
startRelay relay.log
relay_url=nats://127.0.0.1:$nats_port

. "$root/tests/window/virtual_display.sh"
startVirtualDisplay xvfb.log
export SDL_AUDIODRIVER=dummy

# Each window in a home and a folder of its own, its screenshots there.
startWindow() {  # name, options...
  local name=$1
  shift
  mkdir -p "$name/home"
  (cd "$name" && HOME="$work/$name/home" XDG_CONFIG_HOME="$work/$name/home/.config" \
    XDG_STATE_HOME="$work/$name/home/.local/state" exec "$pawns" --scale=1 --relay="$relay_url" "$@" \
    >"$work/$name.log" 2>&1) &
}
windowOf() {  # pid
  local w
  for _ in $(seq 100); do
    for w in $(xdotool search --name '^PAWNS-PARADE$' 2>/dev/null); do
      [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
    done
    sleep 0.1
  done
  fail "no window of process $1"
}

startWindow host --host
host=$!
host_win=$(windowOf "$host")
# Side by side: a screenshot of one shows none of the other.
xdotool windowmove "$host_win" 0 0
for _ in $(seq 100); do grep -q '#table=' host.log && break; sleep 0.1; done
link=$(grep -m1 '#table=' host.log) || fail "the host printed no link (host.log)"
[[ "$link" == http://127.0.0.1:8015/#table=* ]] || fail "not a page's link: $link"
echo "ok: the host printed the table's link"

startWindow guest --join="$link"
guest=$!
guest_win=$(windowOf "$guest")
xdotool windowmove "$guest_win" 0 520

# The native picture of a window, as Shift+F12 writes it: the file.
native() {  # name, window
  local before
  before=$(grep -c "Screenshot written" "$1.log" || true)
  xdotool key --window "$2" shift+F12
  for _ in $(seq 50); do
    [ "$(grep -c "Screenshot written" "$1.log" || true)" -gt "$before" ] && break
    sleep 0.1
  done
  local file
  file=$(grep "Screenshot written to" "$1.log" | tail -n 1 | sed 's/.*Screenshot written to \(.*\)/\1/; s/\.$//')
  [[ "$file" == /* ]] || file="$work/$1/$file"
  echo "$file"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
# Waits until a guest (by default the first) shows the host's picture.
samePicture() {  # what[, name, window]
  local name=${2:-guest} win=${3:-$guest_win} h g
  for _ in $(seq 40); do
    h=$(native host "$host_win")
    g=$(native "$name" "$win")
    same "$h" "$g" && { echo "ok: $1: the $name's picture is the host's"; return; }
    sleep 0.25
  done
  fail "$1: the $name's picture differs from the host's ($h, $g)"
}
# Waits until the window shows over its picture the words it draws for
# `lines` (a notice, or a panel of several lines): from a screenshot of the
# window, its white text and grey frame where the window puts them.
shots=0
showsWords() {  # what, window, line...
  local what=$1 win=$2
  shift 2
  shots=$((shots + 1))
  "$notice_picture" "words$shots.png" "$@"
  convert "words$shots.png" -alpha off -threshold 50% "want$shots.png"
  local width height
  read -r width height < <(identify -format '%w %h\n' "words$shots.png")
  for _ in $(seq 40); do
    import -window "$win" "shot$shots.png"
    # At --scale=1 the picture fills the window, the words 8 pixels in.
    convert "shot$shots.png" -crop "${width}x${height}+8+8" +repage -alpha off -threshold 50% "seen$shots.png"
    same "want$shots.png" "seen$shots.png" && { echo "ok: $what"; return; }
    sleep 0.25
  done
  fail "$what (shot$shots.png, words$shots.png)"
}
# Waits until the host's picture has stayed the same for a while.
settled() {
  local last now still=0
  last=$(native host "$host_win")
  for _ in $(seq 60); do
    sleep 0.3
    now=$(native host "$host_win")
    if same "$last" "$now"; then still=$((still + 1)); else still=0; fi
    [ $still -ge 8 ] && return
    last=$now
  done
  fail "the host's picture does not settle"
}
hostKeys() { xdotool key --window "$host_win" "$@"; sleep 0.3; }

# (The title blinks on each window's own clock: the pictures are compared
# from the board on.)
hostKeys space
hostKeys s
hostKeys space
settled
samePicture "the board with the menu"
# The menu takes the host's keys only.
before=$(native host "$host_win")
xdotool key --window "$guest_win" p
sleep 1
same "$before" "$(native host "$host_win")" || fail "a guest's key reached the menu"
echo "ok: a guest's key out of its turn is kept from the game"
# The computer plays seat 1, the guest takes seat 2 with F7 and 2.
hostKeys p 2 Return c p u Return b o b Return
xdotool key --window "$guest_win" F7
xdotool key --window "$guest_win" 2
xdotool key --window "$guest_win" Escape
sleep 1
settled
samePicture "the computer's turn"
# Until Bob's turn box shows, the guest's space bar is kept from the game;
# then it shakes the dice.
reached=0
for _ in $(seq 30); do
  before=$(native host "$host_win")
  xdotool key --window "$guest_win" space
  sleep 1.5
  if ! same "$before" "$(native host "$host_win")"; then
    reached=1
    break
  fi
done
[ $reached -eq 1 ] || fail "the guest's key at its turn box did not reach the game"
echo "ok: the guest's key plays its turn"
settled
samePicture "after the guest's key"

# The relay goes while the game waits for the guest's piece; back on its
# ports a few seconds later. Over it all the guest's seats stay open.
seats=("Seats at the table (F7 closes this):" "  1 CPU: played by the computer" "> 2 BOB: you"
  "1 to 4 takes that seat, 0 gives yours up, Escape closes this")
xdotool key --window "$guest_win" F7
showsWords "the guest holds seat 2" "$guest_win" "${seats[@]}"
kill "$relay"
wait "$relay" 2>/dev/null || true
showsWords "the relay gone, the guest says so" "$guest_win" "Reconnecting to the relay..."
showsWords "the relay gone, the host says so too" "$host_win" "Reconnecting to the relay..."
# A notice of the window's own goes over it for a moment, and then it is back.
xdotool key --window "$guest_win" F8
showsWords "the guest's own notice over it" "$guest_win" "Sound muted"
showsWords "the guest says so again after its own notice" "$guest_win" "Reconnecting to the relay..."
sleep 1
kill -0 "$host" || fail "the host ended with the relay"
startRelay relay-again.log
showsWords "the relay back, the guest is back at its seat" "$guest_win" "${seats[@]}"
xdotool key --window "$guest_win" Escape
sleep 0.5
before=$(native host "$host_win")
xdotool key --window "$guest_win" a Return
moved=0
for _ in $(seq 20); do
  sleep 0.5
  same "$before" "$(native host "$host_win")" || { moved=1; break; }
done
[ $moved -eq 1 ] || fail "the guest's piece after the relay came back did not reach the game"
echo "ok: the guest's key plays its turn after the relay came back"
settled
samePicture "after the relay came back"
# The host's link still works: a new window joins with it.
startWindow newcomer --join="$link"
newcomer=$!
newcomer_win=$(windowOf "$newcomer")
xdotool windowmove "$newcomer_win" 640 520
samePicture "a new guest after the relay came back" newcomer "$newcomer_win"
kill "$newcomer"
wait "$newcomer" 2>/dev/null || true
newcomer=

kill "$host"
wait "$host" 2>/dev/null || true
host=
showsWords "the host closed, the guest says so" "$guest_win" "The host is away"
kill -0 "$guest" || fail "the guest ended with the host"
echo "ok: the guest stays"
