#!/usr/bin/env bash
# A release tarball, as `git archive` makes it (no .git, no build folders),
# builds the package with scripts/package too (nocheck: the tests of that
# build are the package build's own), and the package holds the programs.
#   tarball_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$source" archive --prefix=pawns-parade/ HEAD | tar -x -C "$work"
[ ! -e "$work/pawns-parade/.git" ] || { echo "FAIL: the tarball holds .git" >&2; exit 1; }
DEB_BUILD_OPTIONS=nocheck "$work/pawns-parade/scripts/package" "$work/out" >"$work/package.log" 2>&1 || {
  cat "$work/package.log" >&2
  echo "FAIL: scripts/package failed in the unpacked tarball" >&2
  exit 1
}
files=$(dpkg -c "$work"/out/pawns-parade_*.deb)
for file in usr/games/pawns usr/lib/games/pawns-parade/{pawns-console,hopper1,hopper2,hopper3,hopper4} \
  usr/share/doc/pawns-parade/docs/title.png; do
  grep -q " \./$file\$" <<<"$files" || { echo "FAIL: the tarball's package lacks $file" >&2; exit 1; }
done
echo "tarball test passed: $(tail -n 2 "$work/package.log" | tr '\n' ' ')"
