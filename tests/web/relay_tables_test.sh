#!/usr/bin/env bash
# Builds the web page (or one target of it) and runs a test file in headless
# chromium against nats-server started from the repository's relay
# configuration: the relay client alone, or online tables; or in node alone,
# the table's reader (CHROMIUM none).
#   relay_tables_test.sh SOURCE_DIR CHROMIUM TEST_FILE [TARGET]
set -euo pipefail
source_dir=$1
chromium=$2
test_file=$3
target=${4:+--target $4}
cd "$source_dir"
. scripts/web-env
cmake --preset web >/dev/null
# shellcheck disable=SC2086
cmake --build --preset web $target >/dev/null
node "tests/web/$test_file" build-web/site "$chromium"
