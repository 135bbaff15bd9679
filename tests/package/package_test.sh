#!/usr/bin/env bash
# The Debian package that scripts/package built: lintian found no error or
# warning, the launcher and the AppStream description pass their validators,
# every file is in Debian's place, the screenshots the description names are
# shipped, the programs are stripped with their debug symbols in the -dbgsym
# package and link the C++ library dynamically, and the dependencies come
# from the binaries plus the fonts; the package of online tables holds the
# built site, its relay.json a link to the host's file in /etc, the relay's
# configuration as conffiles and a service that systemd-analyze passes.
#   package_test.sh PACKAGE_DIR APP_ID
set -euo pipefail
dir=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$(ls "$dir"/pawns-parade_*.deb)
dbgsym=$(ls "$dir"/pawns-parade-dbgsym_*.deb)
echo "lintian: $(cat "$dir/lintian.txt")"
grep -q '^[EW]:' "$dir/lintian.txt" && fail "lintian reports errors or warnings"

dpkg -x "$deb" "$work/root"
dpkg -x "$dbgsym" "$work/debug"
root=$work/root

desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
echo "desktop-file-validate: no complaints"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the launcher's StartupWMClass is not $id"
grep -qx "Exec=pawns" "$desktop" || fail "the launcher does not start pawns"
for shot in $(sed -n 's|.*https://pawnsparade.org/screenshots/\([a-z-]*\.png\)</image>.*|\1|p' \
  "$root/usr/share/metainfo/$id.metainfo.xml"); do
  [ -f "$root/usr/share/doc/pawns-parade/docs/$shot" ] || fail "the screenshot $shot is not shipped"
done

programs=(usr/games/pawns usr/lib/games/pawns-parade/{pawns-console,hopper1,hopper2,hopper3,hopper4})
for file in "${programs[@]}" usr/share/man/man6/pawns.6.gz usr/share/doc/pawns-parade/copyright \
  "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$root/$file" ] || fail "$file is missing"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  grep -q "PNG image data, $size x $size," <<<"$(file "$icon")" || fail "no $size x $size icon"
done
warnings=$(man --warnings -l "$root/usr/share/man/man6/pawns.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"

for program in "${programs[@]}"; do
  sections=$(readelf -S --wide "$root/$program")
  grep -q -E '\.symtab|\.debug_info' <<<"$sections" && fail "$program is not stripped"
  build_id=$(readelf -n "$root/$program" | awk '/Build ID/ {print $3}')
  [ -n "$build_id" ] || fail "$program has no build id"
  debug=$work/debug/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
  # (grep -q on a pipe would end readelf early, and pipefail would count that)
  grep -q '\.debug_info' <<<"$(readelf -S --wide "$debug" 2>/dev/null)" || fail "no debug symbols for $program"
  # Security updates of libstdc++6 reach every program.
  grep -q 'Shared library: \[libstdc++.so.6\]' <<<"$(readelf -d "$root/$program")" ||
    fail "$program does not link the C++ library dynamically"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 zlib1g console-setup-linux; do
  grep -q -E "(^|, )${package//+/\\+}( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
echo "package test passed: $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

tables=$(ls "$dir"/pawns-parade-tables_*_all.deb)
dpkg-deb -x "$tables" "$work/tables"
dpkg-deb -e "$tables" "$work/tables-control"
site=$work/tables/usr/share/pawns-parade-tables/site
for file in index.html service_worker.js pawns.js pawns.wasm pawns.wasm.br relay.js table/table.js; do
  [ -f "$site/$file" ] || fail "the site lacks $file"
done
[ "$(readlink "$site/relay.json")" = /etc/pawns-parade-tables/relay.json ] ||
  fail "the site's relay.json is not the host's file in /etc"
[ -z "$(find "$site" -type f -perm /111)" ] || fail "the site has executable files"
conffiles=$(sort "$work/tables-control/conffiles" | tr '\n' ' ')
[ "$conffiles" = "/etc/pawns-parade-tables/Caddyfile /etc/pawns-parade-tables/nats.conf /etc/pawns-parade-tables/relay.json /etc/pawns-parade-tables/tables.conf " ] ||
  fail "the conffiles are $conffiles"
grep -q -E '(^|, )nats-server( |,|$)' <<<"$(dpkg-deb -f "$tables" Depends)" || fail "the tables' package does not depend on nats-server"
unit=$work/tables/lib/systemd/system/pawns-parade-relay.service
grep -qx 'ExecStart=/usr/sbin/nats-server -c /etc/pawns-parade-tables/nats.conf' "$unit" ||
  fail "the service does not run the installed configuration"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify "$unit" || fail "systemd-analyze verify: $unit"
  echo "systemd-analyze verify: no complaints; $(systemd-analyze security --offline=yes "$unit" 2>/dev/null | tail -n 1)"
fi
echo "tables package test passed: $(stat -c %s "$tables") bytes, installed $(dpkg-deb -f "$tables" Installed-Size) KiB"
