#!/usr/bin/env bash
# Builds the web page, writes the test console's pictures for the game's
# keys and plays the same keys in headless firefox-esr; then the page
# offline.
#   firefox_test.sh SOURCE_DIR BUILD_DIR FIREFOX
set -euo pipefail
source_dir=$1
build_dir=$2
firefox=$3
cd "$source_dir"
. scripts/web-env
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
mkdir -p "$scratch/game"
"$build_dir/tests/expected_pictures" tests/web/game.keys 1 "$scratch/game" >/dev/null
node tests/web/firefox_test.mjs build-web/site "$scratch/game" "$firefox"
