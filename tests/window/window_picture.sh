# Sourced by the window tests that look at the game's picture: finds the
# game's window, takes screenshots of it and reads their colours at the
# coordinates of the native screens. Needs the caller's fail and work folder;
# sets win, the picture's size cw x ch and corner ox, oy in the window, and
# the notices' scale.

# Waits for the game's window to show; sets win and where the picture is.
findWindow() {
  win=$(timeout 120 xdotool search --sync --onlyvisible --name '^PAWNS-PARADE$' | head -n 1) || fail "no window"
  local width height
  read -r width height < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/ {print $2}' | paste -sd' ')
  # The picture fills the largest 4:3 rectangle in the middle of the window.
  if [ $((width * 3)) -gt $((height * 4)) ]; then ch=$height cw=$((height * 4 / 3)); else cw=$width ch=$((width * 3 / 4)); fi
  ox=$(((width - cw) / 2)) oy=$(((height - ch) / 2))
  scale=$((ch / 480 > 1 ? ch / 480 : 1))
}

shots=0
shot() { shots=$((shots + 1)); import -window "$win" "shot$shots.png"; }
windowX() { echo $((ox + ($1 * 2 + 1) * cw / 1280)); }       # native x
windowY() { echo $((oy + ($1 * 2 + 1) * ch / ($2 * 2))); }  # native y, native height
colourAt() {  # native x, y, native height (200 graphics, 400 text)
  convert "shot$shots.png" -format "%[hex:u.p{$(windowX "$1"),$(windowY "$2" "$3")}]" info: | cut -c1-6
}
cellColour() { colourAt $((($2 - 1) * 8 + 4)) $((($1 - 1) * 16 + 8)) 400; }  # row, column
pixelColour() { colourAt "$1" "$2" 200; }
bodyAt() { pixelColour $(($1 + 6)) $(($2 - 1)); }  # the body of the piece at (x, y)

# Waits until every check of the list ("kind a b want") holds on a fresh
# screenshot.
expect() {  # what, checks...
  local what=$1; shift
  for _ in $(seq 100); do
    shot
    local ok=1 check
    for check in "$@"; do
      read -r kind a b want <<<"$check"
      [ "$("$kind" "$a" "$b")" = "$want" ] || ok=0
    done
    [ $ok -eq 1 ] && { echo "ok: $what"; return; }
    sleep 0.2
  done
  fail "$what (shot$shots.png)"
}
# Waits until the picture stays the same for that long.
stillFor() {  # tenths of a second
  shot
  local first=$shots still=0
  for _ in $(seq 150); do
    sleep 0.1
    shot
    if [ "$(compare -metric AE "shot$first.png" "shot$shots.png" null: 2>&1)" = "0" ]; then
      still=$((still + 1))
      [ $still -ge "$1" ] && return
    else
      first=$shots still=0
    fi
  done
  fail "the picture does not stay still (shot$shots.png)"
}

press() { xdotool key --window "$win" "$@"; }
typeLine() { xdotool type --window "$win" "$1"; press Return; }

# From the grey title to a game of Ann and Bob, by the sharing page and the
# menu, typed a screen at a time.
gameOfAnnAndBob() {  # what the board is
  press s; sleep 0.5; press space
  expect "$1" "pixelColour 400 70 00AA00"
  press p; sleep 0.5
  typeLine 2; sleep 0.5
  typeLine Ann; sleep 0.5
  typeLine Bob
}
