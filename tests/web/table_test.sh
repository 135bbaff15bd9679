#!/usr/bin/env bash
# Builds the web page and plays online tables in headless chromium, every
# device a browser context of its own, against nats-server started from the
# repository's relay configuration.
#   table_test.sh SOURCE_DIR CHROMIUM
set -euo pipefail
source_dir=$1
chromium=$2
cd "$source_dir"
. scripts/web-env
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
node tests/web/table_test.mjs build-web/site "$chromium"
