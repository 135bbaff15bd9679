# Sourced by the window tests. Starts Xvfb on a display number the server
# picks itself (-displayfd), so servers started at once never race for one.
# Sets xserver and DISPLAY; the caller's fail reports what went wrong.
startVirtualDisplay() {  # log file
  local number_file number=""
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$1" 2>&1 &
  xserver=$!
  for _ in $(seq 100); do
    number=$(head -n 1 "$number_file")
    [ -n "$number" ] && break
    sleep 0.1
  done
  rm -f "$number_file"
  [ -n "$number" ] || fail "Xvfb did not start ($1)"
  export DISPLAY=":$number"
}
