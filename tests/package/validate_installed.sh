#!/usr/bin/env bash
# What the package installs, unpacked into a temporary root: the desktop
# entries and the AppStream metadata validate, each entry starts a program
# that is there and names an icon the hicolor theme has at every size, the
# icons have their sizes, and the manual pages format without warnings.
# Usage: validate_installed.sh <package folder>
set -euo pipefail
deb=$(ls "$1"/formdesk_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
fail=0
for entry in "$share"/applications/*.desktop; do
  desktop-file-validate "$entry" || { echo "desktop-file-validate: $entry"; fail=1; }
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$root/usr/bin/$program" ] || { echo "$(basename "$entry"): no program $program"; fail=1; }
  grep -qx 'Categories=Office;' "$entry" || { echo "$(basename "$entry"): not in Office"; fail=1; }
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "no scalable icon $icon"; fail=1; }
  for size in 48 256; do
    png="$share/icons/hicolor/${size}x$size/apps/$icon.png"
    got=$(identify -format '%wx%h' "$png" 2>/dev/null || echo none)
    [ "$got" = "${size}x$size" ] || { echo "$png: $got"; fail=1; }
  done
done
for metainfo in "$share"/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" || { echo "appstreamcli: $metainfo"; fail=1; }
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$share/applications/$launchable" ] || { echo "$metainfo: no entry $launchable"; fail=1; }
done
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page: $warnings"; fail=1; }
done
exit $fail
