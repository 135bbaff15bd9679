#!/usr/bin/env bash
# Builds the site's relay.js and runs it in headless chromium against
# nats-server started from the repository's relay configuration.
#   relay_test.sh SOURCE_DIR CHROMIUM
set -euo pipefail
source_dir=$1
chromium=$2
cd "$source_dir"
. scripts/web-env
cmake --preset web >/dev/null
cmake --build --preset web --target pp_web_relay >/dev/null
node tests/web/relay_test.mjs build-web/site "$chromium"
