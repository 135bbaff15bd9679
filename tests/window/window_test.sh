#!/usr/bin/env bash
# The game in a real window: starts it with the README's play command under a
# virtual X server, types a short session with a real X input tool, and checks
# screenshots by their colours at the coordinates of the screens. Then a game
# left in the middle, closed, resumed with R, killed, thrown away with N.
#   window_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'status=$?; kill "${game:-}" "${xserver:-}" 2>/dev/null || true; [ $status -eq 0 ] && rm -rf "$work"; exit $status' EXIT
cd "$work"
# The game keeps its settings in the scratch home, not in the real one.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"

fail() {
  echo "FAIL: $*" >&2
  echo "screenshots and the game's output are in $work" >&2
  exit 1
}

. "$root/tests/window/virtual_display.sh"
. "$root/tests/window/window_picture.sh"
startVirtualDisplay xvfb.log
export SDL_AUDIODRIVER=dummy
snapshot="$XDG_STATE_HOME/pawns-parade/game.snapshot"

startGame() {
  "$root/scripts/play" --scale=1 >>game.log 2>&1 &
  game=$!
  findWindow
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}
startGame

# Waits until two screenshots in a row are the same picture.
settled() {
  shot
  for _ in $(seq 100); do
    sleep 0.3
    local last=$shots
    shot
    [ "$(compare -metric AE "shot$last.png" "shot$shots.png" null: 2>&1)" = "0" ] && return
  done
  fail "the picture does not settle (shot$shots.png)"
}
# Keys typed before a turn box shows are not its player's: wait for it
# ("ESC TO QUIT" in the first player's colour).
firstTurnBox() { expect "the first turn box" "pixelColour 41 176 FFFF55"; }
waitFor() {  # file
  for _ in $(seq 100); do [ -e "$1" ] && return; sleep 0.2; done
  fail "no $1"
}

expect "title screen" "cellColour 13 40 AAAAAA" "cellColour 17 18 AA0000" "cellColour 4 40 000000" "cellColour 6 40 AA0000"

# The desktop ties the window to its launcher by the class, and shows its icon.
class=$(sed -n 's/^StartupWMClass=//p' "$root"/data/*.desktop)
grep -qF "= \"$class\", \"$class\"" <<<"$(xprop -id "$win" WM_CLASS)" || fail "WM_CLASS is not the launcher's $class"
grep -q "Icon (64 x 64)" <<<"$(xprop -id "$win" _NET_WM_ICON)" || fail "the window has no 64 x 64 icon"
echo "ok: window class $class and icon"
press space
expect "title turns grey" "cellColour 4 40 AAAAAA" "cellColour 10 31 AAAAAA"
press s
expect "sharing screen" "cellColour 10 10 AAAAAA" "cellColour 2 2 000000"
press space
expect "board" "pixelColour 400 70 00AA00" "pixelColour 25 18 AA00AA" "pixelColour 60 150 000000" "pixelColour 580 132 FFFF55" "pixelColour 261 64 55FF55" "pixelColour 261 34 55FF55"
# A window key with no visible effect shows a notice over the picture for a
# moment; the picture in video memory (F12 saves it) stays as it was.
noticeEdge() {  # offsets right and down from the notice's top left corner
  local x=$((ox + 8 * scale + $1)) y=$((oy + 8 * scale + $2))
  convert "shot$shots.png" -format "%[hex:u.p{$x,$y}]" info: | cut -c1-6
}
shot
before=$(noticeEdge 0 10)
[ "$before" != AAAAAA ] || fail "the board is grey where the notice goes: nothing to tell them apart"
# The host says so on the terminal once the file is whole.
saved() {  # the file, as the terminal names it
  local said=$1
  [[ "$1" == /* ]] || said=$PWD/$1
  for _ in $(seq 50); do grep -qF "Screenshot written to $said" game.log && return; sleep 0.1; done
  fail "no $1"
}
press F12
saved pawns-screenshot-1.png
press F8
expect "mute notice" "noticeEdge 0 10 AAAAAA" "noticeEdge 0 20 AAAAAA" "pixelColour 400 70 00AA00"
press F12
saved pawns-screenshot-2.png
cmp -s pawns-screenshot-1.png pawns-screenshot-2.png || fail "the notice reached video memory"
expect "notice gone" "noticeEdge 0 10 $before" "pixelColour 400 70 00AA00"
press F8
grep -q "pawns: sound muted" game.log || fail "no mute on the terminal"
# F12 gives the picture at 4:3, Shift+F12 the native one; with no pictures
# folder they go to the start folder, else to ~/Pictures, else to the folder
# the desktop names.
sizeOf() { identify -format "%wx%h" "$1"; }
[ "$(sizeOf pawns-screenshot-1.png)" = 640x480 ] || fail "F12 is not at 4:3: $(sizeOf pawns-screenshot-1.png)"
press shift+F12
saved pawns-screenshot-3.png
[ "$(sizeOf pawns-screenshot-3.png)" = 640x200 ] || fail "Shift+F12 is not native: $(sizeOf pawns-screenshot-3.png)"
mkdir "$HOME/Pictures"
press F12
saved "$HOME/Pictures/pawns-screenshot-1.png"
if command -v xdg-user-dir >/dev/null; then
  mkdir -p "$HOME/Shots" "$XDG_CONFIG_HOME"
  echo 'XDG_PICTURES_DIR="$HOME/Shots"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  press F12
  saved "$HOME/Shots/pawns-screenshot-1.png"
  rm "$XDG_CONFIG_HOME/user-dirs.dirs"
fi

press s
expect "sound dialogue" "pixelColour 28 140 AAAAAA" "pixelColour 400 70 00AA00"
press space
expect "menu again" "pixelColour 28 140 000000"

# Idle on the menu: once the prompt beep has rung out the speaker is closed
# and no thread of the host wakes for a whole second (one of three tries, so a
# stray event of the machine's is no failure; a host that polls never passes).
# grep reads the files itself: a grep -q at the end of a pipe may close it early,
# and under pipefail the writer's broken pipe would read as "closed".
speakerOpen() { grep -qs SDLAudio /proc/"$game"/task/*/comm; }
switches() { cat /proc/"$game"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }
# The beep may start just after the menu shows, so closed must hold a while.
closed=0
for _ in $(seq 60); do
  if speakerOpen; then closed=0; else closed=$((closed + 1)); fi
  [ $closed -ge 4 ] && break
  sleep 0.2
done
[ $closed -ge 4 ] || fail "the speaker stays open on the silent menu"
quiet=0
for _ in 1 2 3; do
  before=$(switches); sleep 1; after=$(switches)
  [ "$after" -eq "$before" ] && { quiet=1; break; }
done
[ $quiet -eq 1 ] || fail "the idle host woke $((after - before)) times in a second"
echo "ok: the idle host sleeps"

# A game against the computer, typed ahead: the keyboard queue keeps the keys
# of the setup, and those of a turn from its turn box on. The person's piece A leaves its start; then the
# computer plays its turn in real time on its own, and one of its pieces
# leaves its start spot too.
press p 2 Return a n n Return c p u Return
firstTurnBox
press space a Return
computerMoved() {
  local y
  for y in 65 55 45 35; do [ "$(bodyAt 255 "$y")" = 000000 ] && return 0; done
  return 1
}
for _ in $(seq 100); do
  shot
  [ "$(bodyAt 574 133)" = 000000 ] && computerMoved && break
  sleep 0.2
done
{ [ "$(bodyAt 574 133)" = 000000 ] && computerMoved; } || fail "the computer did not move (shot$shots.png)"
echo "ok: the computer played its turn"
# Keys of the computer's turn are dropped until the person's turn box shows:
# a picture that stays for longer than any pause of that turn is the box.
stillFor 15
press Escape
expect "end screen" "cellColour 13 40 AAAAAA" "cellColour 5 40 AA0000"
# The game may end and close its window between the key's press and release.
press space 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.2; done
kill -0 "$game" 2>/dev/null && fail "the game did not end after the end screen"
wait "$game" || fail "the game ended with status $?"
[ -e "$snapshot" ] && fail "a game left through the end screen keeps a snapshot"

# A game of two: the first move hands over to hopper1 and back.
startGame
expect "title screen again" "cellColour 13 40 AAAAAA" "cellColour 6 40 AA0000"
press space; sleep 0.5
gameOfAnnAndBob "board again"
firstTurnBox
press space; sleep 2
typeLine a
waitFor "$snapshot"
settled
cp "shot$shots.png" left.png

# Closed in the middle of the game (SDL takes SIGTERM as the window's close).
kill -TERM "$game"
wait "$game" || fail "the closed game ended with status $?"
[ -e "$snapshot" ] || fail "closing the window lost the game"
startGame
expect "offer of the unfinished game" "cellColour 9 40 AAAAAA" "cellColour 10 13 FFFF55" "cellColour 11 13 55FF55" "cellColour 12 13 AAAAAA"
press x; sleep 0.3
expect "a wrong key leaves the offer" "cellColour 10 13 FFFF55"
press r
settled
[ "$(compare -metric AE left.png "shot$shots.png" null: 2>&1)" = "0" ] ||
  fail "the resumed board is not the board left (left.png, shot$shots.png)"
echo "ok: resumed with every piece where it was"

# A second game meanwhile keeps no snapshot and says so; the first one's stays.
kept=$(md5sum <"$snapshot")
"$root/build/bin/pawns" --scale=1 >second.log 2>&1 &
second=$!
for _ in $(seq 100); do grep -q "keeps no snapshot" second.log && break; sleep 0.2; done
kill -TERM "$second" 2>/dev/null || true
wait "$second" || true
grep -q "this game keeps no snapshot: another game is running" second.log ||
  fail "the second game does not say that it keeps no snapshot (second.log)"
[ "$(md5sum <"$snapshot")" = "$kept" ] || fail "the second game touched the first one's snapshot"
echo "ok: a second game keeps none"

# Killed after one more move: the snapshot is whole and offered again.
press space; sleep 2
typeLine a
sleep 1
settled
kill -KILL "$game"
wait "$game" 2>/dev/null || true
startGame
expect "offer after the kill" "cellColour 10 13 FFFF55" "cellColour 11 13 55FF55"
press n
expect "N starts a new game at the title screen" "cellColour 13 40 AAAAAA" "cellColour 17 18 AA0000"
[ -e "$snapshot" ] && fail "N keeps the snapshot"
compgen -G "$XDG_STATE_HOME/pawns-parade/*damaged*" >/dev/null && fail "a whole snapshot was taken for damaged"
kill -TERM "$game"
wait "$game" || fail "the game ended with status $?"

# A full disk: the game in progress is not kept, and the window says so once in
# its notice, not only on the terminal. Only where a file system of its own
# can be mounted.
full="$work/full-state"
mkdir -p "$full"
if mount -t tmpfs -o size=4k tmpfs "$full" 2>/dev/null; then
  trap 'status=$?; kill "${game:-}" "${xserver:-}" 2>/dev/null || true; umount -l "$full" 2>/dev/null || true; [ $status -eq 0 ] && rm -rf "$work"; exit $status' EXIT
  state_home=$XDG_STATE_HOME
  export XDG_STATE_HOME="$full"
  startGame
  expect "title on a full disk" "cellColour 13 40 AAAAAA" "cellColour 6 40 AA0000"
  press space; sleep 0.5
  gameOfAnnAndBob "board on a full disk"
  firstTurnBox
  press space; sleep 2
  typeLine a
  expect "the notice that the game is not kept" "noticeEdge 0 10 AAAAAA" "noticeEdge 0 20 AAAAAA"
  settled
  press space; sleep 2
  typeLine a
  sleep 1
  [ "$(grep -c "the game in progress is not kept" game.log)" = 1 ] ||
    fail "a full disk is not said once on the terminal (game.log)"
  kill -TERM "$game"
  wait "$game" || fail "the game on a full disk ended with status $?"
  umount -l "$full"
  export XDG_STATE_HOME="$state_home"
  echo "ok: a full disk is said in the window"
else
  echo "skipped: no file system of its own can be mounted for a full disk"
fi

# A scale larger than the screen opens the largest window that fits, and says so.
"$root/build-play/bin/pawns" --scale=8 >big.log 2>&1 &
game=$!
big=$(timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' | head -n 1) || fail "no window at --scale=8"
geometry=$(xdotool getwindowgeometry "$big" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x960" ] || fail "--scale=8 opened $geometry on a 1280 x 1024 screen"
grep -q "does not fit the screen" big.log || fail "--scale=8 said nothing: $(cat big.log)"
kill "$game"
wait "$game" 2>/dev/null || true
echo "ok: --scale=8 opens $geometry"
echo "window test passed"
