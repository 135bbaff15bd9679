#!/usr/bin/env bash
# The window's help, voice and clicks with the built game in a real window:
#   window_telling_test.sh help PAWNS    F1's help over the picture, which keeps
#                                        every key from the game, and clicks on
#                                        the dice and a piece
#   window_telling_test.sh voice PAWNS   the words a real speech-dispatcher gets
#                                        with its dummy output, and a game
#                                        without a server; exits 77 (skipped)
#                                        where the machine has no such server
set -euo pipefail
mode=$1
pawns=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'status=$?; kill "${game:-}" "${xserver:-}" "${server:-}" 2>/dev/null || true; [ $status -eq 0 ] && rm -rf "$work"; exit $status' EXIT
cd "$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/run"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0:suppressions=$here/speech_leaks.supp"
# The full stack, so the speech library's own leak is known by its frames.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
mkdir -p -m 700 "$work/run" "$HOME"

fail() {
  echo "FAIL: $*" >&2
  echo "screenshots and the game's output are in $work" >&2
  exit 1
}

speech_modules=/usr/lib/speech-dispatcher-modules
if [ "$mode" = voice ] && { ! command -v speech-dispatcher >/dev/null || [ ! -x "$speech_modules/sd_dummy" ]; }; then
  echo "skipped: no speech-dispatcher with its dummy output module (sudo apt install speech-dispatcher)"
  exit 77
fi

. "$here/virtual_display.sh"
. "$here/window_picture.sh"
startVirtualDisplay xvfb.log

startGame() {  # options
  "$pawns" --scale=1 "$@" >>game.log 2>&1 &
  game=$!
  findWindow
}
endGame() {
  kill -TERM "$game"
  wait "$game" || fail "the game ended with status $?"
  game=
}

clickAt() {  # native x, y of the graphics screen
  xdotool mousemove --window "$win" "$(windowX "$1")" "$(windowY "$2" 200)" click 1
}
# Waits until the picture stays the same for a second.
settled() { stillFor 10; }

titleChecks=("cellColour 13 40 AAAAAA" "cellColour 17 18 AA0000" "cellColour 4 40 000000" "cellColour 6 40 AA0000")

# The help's box: 76 columns of 8 x 16 glyphs, 9 pixels of frame and room
# round them, in the middle of the picture at the notice's scale.
helpLeft() { echo $((ox + (cw - 626 * scale) / 2)); }
# The colours down the column just inside the box's left edge, top to bottom.
helpColumn() {
  convert "shot$shots.png" -crop "1x${ch}+$(($(helpLeft) + 3 * scale))+$oy" -depth 8 txt:- |
    awk 'NR > 1 {print substr($3, 2, 6)}'
}
helpShown() {
  local top
  # The frame's top line is the first grey one; the title's yellow glyphs lie
  # on the first line of text, in the box's black.
  # (Read to the end: under pipefail a reader that stops early fails the pipe.)
  top=$(helpColumn | awk '$0 == "AAAAAA" && !top {top = NR} END {print top}')
  [ -n "$top" ] || return 1
  [ "$(convert "shot$shots.png" -format "%[hex:u.p{$(($(helpLeft) + 3 * scale)),$((oy + top + 4 * scale))}]" info: | cut -c1-6)" = 000000 ] || return 1
  local title
  title=$(convert "shot$shots.png" -crop "$((88 * scale))x$((16 * scale))+$(($(helpLeft) + 9 * scale))+$((oy + top - 1 + 9 * scale))" -depth 8 txt:-)
  grep -q '#FFFF55' <<<"$title"
}
expectHelp() {  # what, shown or gone
  for _ in $(seq 50); do
    shot
    if helpShown; then [ "$2" = shown ] && { echo "ok: $1"; return; }; else [ "$2" = gone ] && { echo "ok: $1"; return; }; fi
    sleep 0.2
  done
  fail "$1: the help is not $2 (shot$shots.png)"
}

helpSession() {
  startGame
  expect "title screen" "${titleChecks[@]}"
  shot
  helpShown && fail "a help shows before F1 (shot$shots.png)"
  press F1
  expectHelp "F1 opens the help over the title" shown
  # Keys the title takes, and typed text, stay from the game while it is open.
  press space s Return a
  sleep 1
  shot
  helpShown || fail "a key closed the help (shot$shots.png)"
  press Escape
  expectHelp "Esc closes the help" gone
  expect "no key reached the game while the help was open" "${titleChecks[@]}"
  press F1
  expectHelp "F1 opens it again" shown
  press F1
  expectHelp "F1 closes it" gone
  press space
  expect "the game has its keys again" "cellColour 4 40 AAAAAA" "cellColour 10 31 AAAAAA"

  gameOfAnnAndBob "board"
  settled
  cp "shot$shots.png" turn.png
  # Over the turn box the help keeps the key that shakes from the game, and a
  # screenshot shows the game's picture alone.
  press shift+F12
  press F1
  expectHelp "the help over the turn box" shown
  press shift+F12 space
  sleep 1
  press F1
  expectHelp "F1 closes it over the turn box" gone
  settled
  [ "$(compare -metric AE turn.png "shot$shots.png" null: 2>&1)" = "0" ] ||
    fail "a key reached the game under the help (turn.png, shot$shots.png)"
  # The host says so once the file is whole.
  for _ in $(seq 50); do grep -q "written to ./pawns-screenshot-2.png" game.log && break; sleep 0.1; done
  cmp -s pawns-screenshot-1.png pawns-screenshot-2.png || fail "the help reached the screenshot"
  echo "ok: no key reached the game and no screenshot the help"

  # A click on the dice shakes them at a turn box; one anywhere else, and a
  # click on a piece before the dice are shaken, does nothing; a click on a
  # piece of the player to move chooses it.
  clickAt 400 70
  clickAt 574 143
  sleep 1
  settled
  [ "$(compare -metric AE turn.png "shot$shots.png" null: 2>&1)" = "0" ] ||
    fail "a click beside the dice changed the turn box (turn.png, shot$shots.png)"
  echo "ok: a click beside the dice does nothing"
  clickAt 416 99
  # The piece choice: its grid's orange divider, then the program waits.
  expect "a click on the dice shakes them" "pixelColour 88 140 AA5500"
  settled
  [ "$(bodyAt 574 143)" = 000000 ] && fail "piece B is not at its start (shot$shots.png)"
  clickAt 574 143
  expect "a click on piece B moves it" "bodyAt 574 143 000000" "bodyAt 574 133 $(bodyAt 574 133)"
  endGame
}

# The server's log holds every message it queued, between bars.
heard() { grep -o 'Queueing message |[^|]*|' speechd/log/speech-dispatcher.log 2>/dev/null | cut -d'|' -f2; }
expectHeard() {  # what, words
  for _ in $(seq 50); do
    heard | grep -qF -- "$2" && { echo "ok: $1"; return; }
    sleep 0.2
  done
  fail "$1: the server did not get \"$2\"; it got: $(heard)"
}

voiceSession() {
  # Without a server the game says so once and plays on.
  SPEECHD_ADDRESS="unix_socket:$work/no-server" startGame --speak
  expect "title without a speech server" "${titleChecks[@]}"
  press space
  expect "the game plays on" "cellColour 4 40 AAAAAA"
  endGame
  [ "$(grep -c "no voice" game.log)" = 1 ] || fail "no server is not said once: $(cat game.log)"
  : >game.log

  # A real server, its output the dummy module's: the words it is sent.
  mkdir -p speechd/conf speechd/log
  cat >speechd/conf/speechd.conf <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 5
CONF
  speech-dispatcher -s -t 0 -l 5 -c unix_socket -S "$work/speechd/socket" -C "$work/speechd/conf" \
    -L "$work/speechd/log" -P "$work/speechd/pid" -m "$speech_modules" >speechd/out 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -S speechd/socket ] && break; sleep 0.1; done
  [ -S speechd/socket ] || fail "speech-dispatcher did not start: $(cat speechd/out)"
  export SPEECHD_ADDRESS="unix_socket:$work/speechd/socket"

  startGame
  expect "title" "${titleChecks[@]}"
  sleep 1
  [ -z "$(heard)" ] || fail "the voice spoke unasked: $(heard)"
  press F2
  expectHeard "F2 says the screen showing" "(SPACE BAR)"
  grep -q "pawns: voice on" game.log || fail "no voice on the terminal: $(cat game.log)"
  press space
  expectHeard "the next screen is said as it waits" "(S = START NOW"
  # F3 says the board: where each player's pieces stand, here before any.
  local before
  before=$(heard | wc -l)
  press F3
  for _ in $(seq 50); do [ "$(heard | wc -l)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(heard | wc -l)" -gt "$before" ] || fail "F3 said nothing: $(heard)"
  echo "ok: F3 says the board"
  press F2
  for _ in $(seq 50); do grep -q "pawns: voice off" game.log && break; sleep 0.1; done
  local said
  said=$(heard | wc -l)
  press s
  expect "sharing screen" "cellColour 10 10 AAAAAA"
  sleep 1
  [ "$(heard | wc -l)" = "$said" ] || fail "the voice spoke after F2 turned it off: $(heard)"
  echo "ok: F2 turns it off"
  endGame

  : >speechd/log/speech-dispatcher.log
  startGame --speak
  expectHeard "--speak says the title" "(SPACE BAR)"
  endGame
}

case "$mode" in
  help) helpSession ;;
  voice) voiceSession ;;
  *) fail "usage: window_telling_test.sh help|voice PAWNS" ;;
esac
echo "window $mode test passed"
