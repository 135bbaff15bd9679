#!/usr/bin/env bash
# Builds the web page, writes the test console's pictures for the key
# scripts and plays the same keys in headless chromium; then the page on a
# phone, offline, with the help and a screen reader, and its faults.
#   web_test.sh SOURCE_DIR BUILD_DIR CHROMIUM
set -euo pipefail
source_dir=$1
build_dir=$2
chromium=$3
cd "$source_dir"
. tests/web/built_page.sh
buildPage
scratchHomeWithTheGame "$build_dir"
mkdir -p "$scratch/damaged" "$scratch/resume" "$scratch/latin"
"$build_dir/tests/expected_pictures" tests/web/damaged.keys 1 "$scratch/damaged" '4x0,600' >/dev/null 2>&1
"$build_dir/tests/expected_pictures" tests/web/resume.keys 1 "$scratch/resume" >/dev/null
# U+0134 in UTF-8, as a text editor saves it: its low byte alone is a "4".
"$build_dir/tests/expected_pictures" tests/web/damaged.keys 1 "$scratch/latin" $'\xc4\xb400,600' >/dev/null 2>&1
node tests/web/picture_test.mjs build-web/site "$scratch/game" "$scratch/damaged" "$scratch/resume" "$chromium"
node tests/web/phone_test.mjs build-web/site "$scratch/game" "$scratch/latin" "$chromium"
