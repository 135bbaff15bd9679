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
. tests/web/built_page.sh
buildPage
scratchHomeWithTheGame "$build_dir"
node tests/web/firefox_test.mjs build-web/site "$scratch/game" "$firefox"
