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
cd "$source_dir"
. tests/web/built_page.sh
buildPage "${4:-}"
node "tests/web/$test_file" build-web/site "$chromium"
