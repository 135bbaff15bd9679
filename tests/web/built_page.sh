# Sourced by the browser tests from the source folder: the page built with
# Debian's emscripten into build-web/site, and a scratch home holding the
# test console's pictures of the game's keys.

buildPage() {  # [the one target to build]
  . scripts/web-env
  cmake --preset web >/dev/null
  cmake --build --preset web ${1:+--target "$1"} >/dev/null
}

# Sets scratch, a home of its own removed at the end, with the test console's
# pictures of tests/web/game.keys in $scratch/game.
scratchHomeWithTheGame() {  # build folder
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
  mkdir -p "$scratch/game"
  "$1/tests/expected_pictures" tests/web/game.keys 1 "$scratch/game" >/dev/null
}
