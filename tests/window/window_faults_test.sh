#!/usr/bin/env bash
# The window's unlucky cases with the built game: no display to open a window
# on ends the game at once with the reason (the first line said) and creates
# nothing; a window destroyed from outside ends the game as a closed window
# does; a window killed or an X server gone ends it with a line of ours; a
# plain file where the config folder belongs is named; without a sound card
# one line of ours says so.
#   window_faults_test.sh PAWNS
set -euo pipefail
pawns=$(realpath "$1")
work=$(mktemp -d)
trap 'status=$?; kill "${game:-}" "${xserver:-}" 2>/dev/null || true; [ $status -eq 0 ] && rm -rf "$work"; exit $status' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/run"
# Under the sanitizers: their summary of known leaks is no output of the game.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
mkdir -m 700 "$work/run"
. "$(dirname "$0")/virtual_display.sh"

fail() {
  echo "FAIL: $*" >&2
  echo "the game's output and folders are in $work" >&2
  exit 1
}

free_display() {
  for n in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return; }
  done
}

# Starts the game in an empty start folder with an empty home and no display
# but the variables given as name=value; with the options in game_options.
game_options=()
start_game() {
  rm -rf "$work/start" "$work/home"
  mkdir -p "$work/start" "$work/home"
  (cd "$work/start" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$@" "$pawns" "${game_options[@]}" \
    >"$work/out" 2>&1) &
  game=$!
}

# Waits up to three seconds for the game to end; sets status.
wait_for_end() {
  for _ in $(seq 30); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game" 2>/dev/null && fail "$1: still running after three seconds"
  status=0
  wait "$game" || status=$?
  game=
}

no_window() {  # what, the reason expected, environment
  local what=$1 reason=$2
  shift 2
  start_game "$@"
  wait_for_end "$what"
  [ "$status" -ne 0 ] || fail "$what: exit status 0"
  grep -qF "pawns: no window could be opened: $reason" "$work/out" ||
    fail "$what: no reason \"$reason\" in: $(cat "$work/out")"
  # A library's complaint must not come before the game's reason.
  [[ "$(head -n 1 "$work/out")" == "pawns: no window could be opened: "* ]] ||
    fail "$what: the first line is not the game's: $(cat "$work/out")"
  local created
  created=$(find "$work/start" "$work/home" -mindepth 1)
  [ -z "$created" ] || fail "$what: files created: $created"
  echo "ok: $what"
}

unused=$(free_display)
no_window "no display set" "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
no_window "no display and no runtime folder" "no display is set" XDG_RUNTIME_DIR=
no_window "a display that refuses" "the X display :$unused refused the connection" DISPLAY=":$unused"
no_window "a display that refuses, no runtime folder" "the X display :$unused refused" \
  DISPLAY=":$unused" XDG_RUNTIME_DIR=
no_window "a driver without a window" "SDL_VIDEODRIVER is set to \"offscreen\"" SDL_VIDEODRIVER=offscreen

startVirtualDisplay "$work/xvfb.log"

# Without a sound card or a sound server the game plays silently and says so
# in one line of its own: no line of the sound library's comes before it.
start_game DISPLAY="$DISPLAY" SDL_AUDIODRIVER=
timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' >/dev/null || fail "no window"
sleep 0.5
kill -TERM "$game"
wait_for_end "no sound card"
grep -q "^ALSA lib" "$work/out" && fail "no sound card: the sound library's own lines: $(cat "$work/out")"
if grep -q "^pawns: no sound: " "$work/out"; then
  [[ "$(head -n 1 "$work/out")" == "pawns: no sound: "* ]] ||
    fail "no sound card: the first line is not the game's: $(cat "$work/out")"
fi
echo "ok: without a sound card one line says so"

start_game DISPLAY="$DISPLAY"
win=$(timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' | head -n 1) || fail "no window"
sleep 0.5
xdotool windowclose "$win"
wait_for_end "window destroyed from outside"
[ "$status" -eq 0 ] || fail "window destroyed from outside: exit status $status: $(cat "$work/out")"
[ "$(cat "$work/out")" = "pawns: the window was closed from outside; the game ends." ] ||
  fail "window destroyed from outside: the output was: $(cat "$work/out")"
echo "ok: window destroyed from outside"

# Full screen where no window manager runs: the window itself covers the
# screen, F11 puts it back, and a storm of F11 presses ends as it should.
geometry() {  # x y width height of the window
  xdotool getwindowgeometry --shell "$win" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {print $2}' | paste -sd' '
}
expect_geometry() {  # what, x y width height
  local got
  for _ in $(seq 100); do
    got=$(geometry)
    [ "$got" = "$2" ] && return
    sleep 0.1
  done
  fail "$1: the window is at $got, not $2"
}
game_options=(--fullscreen)
start_game DISPLAY="$DISPLAY"
game_options=()
win=$(timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' | head -n 1) || fail "no window"
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')
expect_geometry "--fullscreen" "0 0 $screen_width $screen_height"
xdotool key --window "$win" F11
expect_geometry "F11 after --fullscreen" "0 32 1280 960"
xdotool key --window "$win" F11
expect_geometry "F11" "0 0 $screen_width $screen_height"
# Presses sent this fast may reach SDL as a held key, whose repeats change
# nothing: the storm ends in either state, settled, with its picture in place.
for _ in $(seq 40); do xdotool key --window "$win" F11; done
settled_geometry() {
  local last="" now
  for _ in $(seq 100); do
    now=$(geometry)
    [ "$now" = "$last" ] && { echo "$now"; return; }
    last=$now
    sleep 0.3
  done
  fail "the window does not settle after the F11 storm"
}
after_storm=$(settled_geometry)
[ "$after_storm" = "0 0 $screen_width $screen_height" ] || [ "$after_storm" = "0 32 1280 960" ] ||
  fail "after the F11 storm the window is at $after_storm"
# The picture fills the window's largest 4:3: the title's red box where it
# belongs, the black above it (cell 6 and cell 4 of column 40).
title_in_place() {  # what
  local w h cw ch x red black
  read -r _ _ w h < <(geometry)
  if [ $((w * 3)) -gt $((h * 4)) ]; then ch=$h cw=$((h * 4 / 3)); else cw=$w ch=$((w * 3 / 4)); fi
  x=$(((w - cw) / 2 + 633 * cw / 1280))
  red=$(((h - ch) / 2 + 212 * ch / 960)) black=$(((h - ch) / 2 + 135 * ch / 960))
  for _ in $(seq 50); do
    import -window "$win" "$work/shot.png"
    [ "$(convert "$work/shot.png" -format "%[hex:u.p{$x,$red}]" info: | cut -c1-6)" = AA0000 ] &&
      [ "$(convert "$work/shot.png" -format "%[hex:u.p{$x,$black}]" info: | cut -c1-6)" = 000000 ] &&
      return
    sleep 0.1
  done
  fail "$1: the picture is not in place: $work/shot.png"
}
title_in_place "after the F11 storm"
[ "$after_storm" = "0 32 1280 960" ] || xdotool key --window "$win" F11
expect_geometry "F11 after the storm" "0 32 1280 960"

# A storm of resizes, as a hand on the window's edge makes, ends with the
# picture drawn for the last size.
for size in $(seq 300 7 1280); do xdotool windowsize "$win" "$size" $((size * 3 / 4)); done
xdotool windowsize "$win" 640 480
expect_geometry "after the resizes" "0 32 640 480"
title_in_place "after the resizes"
kill "$game"
wait_for_end "full screen"
echo "ok: full screen without a window manager, and storms of changes"

# A plain file where XDG_CONFIG_HOME names the config folder: the report names
# that file and the variable, on the terminal as in the window.
echo "not a folder" >"$work/config-file"
start_game DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$work/config-file"
win=$(timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' | head -n 1) || fail "no window"
for _ in $(seq 50); do grep -q "cannot be kept" "$work/out" && break; sleep 0.1; done
grep -qF "the folder named by XDG_CONFIG_HOME, $work/config-file, is a file" "$work/out" ||
  fail "config file: the report was: $(cat "$work/out")"
grep -q "cannot be read" "$work/out" && fail "config file: a file that cannot exist is named: $(cat "$work/out")"
# A slow start (the sanitizers) may not take keys yet: press until it ends.
for _ in $(seq 20); do
  xdotool key --window "$win" space 2>/dev/null || true
  sleep 0.5
  kill -0 "$game" 2>/dev/null || break
done
wait_for_end "config file"
echo "ok: a file in the place of the config folder is named"

# The window killed by the X server (as xkill does), and the X server gone:
# our own line, a failure status, and no program of the chain left.
lost_display() {  # what, how
  local what=$1 program
  start_game DISPLAY="$DISPLAY"
  win=$(timeout 60 xdotool search --sync --name '^PAWNS-PARADE$' | head -n 1) || fail "no window"
  sleep 0.5
  program=
  read -r program _ <"/proc/$game/task/$game/children" || true
  [ -n "$program" ] || fail "$what: the host runs no program"
  eval "$2"
  wait_for_end "$what"
  [ "$status" -ne 0 ] || fail "$what: exit status 0"
  grep -qF "pawns: the connection to the X display $DISPLAY was lost" "$work/out" ||
    fail "$what: the output was: $(cat "$work/out")"
  grep -q "^X connection\|^XIO" "$work/out" && fail "$what: Xlib's own line: $(cat "$work/out")"
  for _ in $(seq 30); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "$what: the chain's program is left running"
  echo "ok: $what"
}
lost_display "window killed from outside" 'xdotool windowkill "$win"'
lost_display "X server gone" 'kill "$xserver"'
