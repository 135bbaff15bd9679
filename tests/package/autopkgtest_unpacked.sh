#!/usr/bin/env bash
# Runs each test of debian/tests/control as autopkgtest does (from the source
# tree, with a scratch AUTOPKGTEST_TMP), against the package that
# scripts/package built, unpacked into a scratch root instead of installed.
#   autopkgtest_unpacked.sh PACKAGE_DIR     (run from the source tree)
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$(ls "$dir"/pawns-parade_*.deb)" "$work/root"
for test in $(sed -n 's/^Tests: *//p' debian/tests/control); do
  echo "autopkgtest $test"
  mkdir "$work/$test"
  AUTOPKGTEST_TMP=$work/$test PAWNS=$work/root/usr/games/pawns "debian/tests/$test"
done
