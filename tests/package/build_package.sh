#!/usr/bin/env bash
# Makes the Debian package from a build folder that is already built, into a
# folder of its own, and checks what the package says about itself: its name,
# the libraries it depends on (found by dpkg-shlibdeps), its maintainer and
# the files it installs.
# Usage: build_package.sh <build folder> <package folder>
set -euo pipefail
build="$1" out="$2"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
debs=("$out"/formdesk_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one formdesk_*.deb in $out"; ls "$out"; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"
fail=0
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = formdesk ] || { echo "Package: $(field Package)"; fail=1; }
[ "$(field Maintainer)" = "FormDesk Maintainers <maintainers@formdesk.invalid>" ] ||
  { echo "Maintainer: $(field Maintainer)"; fail=1; }
echo "Depends: $(field Depends)"
for lib in libqt6widgets6 libqt6svg6 libsqlite3-0 libcups2 libmdb3 libpq5 libc6; do
  field Depends | grep -q "\b$lib\b" || { echo "Depends lacks $lib"; fail=1; }
done
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/varnick ./usr/bin/solbray ./usr/bin/formdesk-office \
    ./usr/share/formdesk/SETUPTAC.MDB ./usr/share/formdesk/FORMPOS.MDB \
    ./usr/share/formdesk/Varnick.MDB ./usr/share/formdesk/Solbray.MDB \
    ./usr/share/formdesk/8060Sum.MDB \
    ./usr/share/applications/invalid.formdesk.Varnick.desktop \
    ./usr/share/applications/invalid.formdesk.Solbray.desktop \
    ./usr/share/metainfo/invalid.formdesk.Varnick.metainfo.xml \
    ./usr/share/metainfo/invalid.formdesk.Solbray.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/invalid.formdesk.Varnick.svg \
    ./usr/share/icons/hicolor/48x48/apps/invalid.formdesk.Varnick.png \
    ./usr/share/icons/hicolor/256x256/apps/invalid.formdesk.Solbray.png \
    ./usr/share/man/man1/varnick.1.gz ./usr/share/man/man1/solbray.1.gz \
    ./usr/share/man/man1/formdesk-office.1.gz \
    ./usr/share/doc/formdesk/copyright ./usr/share/doc/formdesk/changelog.Debian.gz \
    ./usr/share/doc/formdesk/guide.md ./usr/share/doc/formdesk/checks.md \
    ./usr/share/doc/formdesk/administration.md; do
  grep -qxF "$path" <<<"$listing" || { echo "missing from the package: $path"; fail=1; }
done
# Only what is installed goes in: no tests, benchmarks or build tools.
extra=$(grep -E '^\./usr/bin/.' <<<"$listing" | grep -vxE '\./usr/bin/(varnick|solbray|formdesk-office)' || true)
[ -z "$extra" ] || { echo "unexpected programs: $extra"; fail=1; }
exit $fail
