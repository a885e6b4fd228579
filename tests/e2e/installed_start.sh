#!/usr/bin/env bash
# The package unpacked into a temporary root: its Varnick, started with a
# fresh home, shows the splash and then the set-up dialog, and leaves a
# program folder of the user's own whose data files only their owner may
# read; a second home gets a folder of its own; nothing is written under the
# unpacked root.
# Usage: installed_start.sh <package folder>
set -euo pipefail
deb=$(ls "$1"/formdesk_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
snapshot() { (cd "$root" && find . -printf '%p %m %s %T@\n' | sort); }
before=$(snapshot)
unset QT_QPA_PLATFORM XDG_DATA_HOME
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

export FORMDESK_E2E="$(cd "$(dirname "$0")" && pwd)"

# Starts Varnick with HOME set to $1 and waits for the splash and then the
# set-up dialog (the first start); ends it there.
first_start() {
  HOME="$1" xvfb-run -a -s '-screen 0 1600x1200x24' bash -c '
    source "$FORMDESK_E2E/windows.sh"
    "$1" & pid=$!
    visible Ostrevel 150 >/dev/null || { echo "no splash window"; kill $pid; exit 1; }
    visible Set-up 150 >/dev/null || { echo "no set-up dialog after the splash"; kill $pid; exit 1; }
    kill $pid
    echo "splash, then the set-up dialog"
  ' _ "$root/usr/bin/varnick"
}

# The user's program folder under $1: owner-only, the delivered files, each
# readable and writable by its owner only.
check_folder() {
  folder="$1/.local/share/formdesk"
  [ -d "$folder" ] || { echo "no program folder $folder"; return 1; }
  [ "$(stat -c %a "$folder")" = 700 ] || { echo "$folder: mode $(stat -c %a "$folder")"; return 1; }
  for name in SETUPTAC.MDB FORMPOS.MDB Varnick.MDB Solbray.MDB 8060Sum.MDB; do
    [ "$(stat -c %a "$folder/$name" 2>/dev/null)" = 600 ] ||
      { echo "$folder/$name: mode $(stat -c %a "$folder/$name" 2>&1)"; return 1; }
  done
  echo "$folder: $(cd "$folder" && ls | tr '\n' ' ')"
}

mkdir "$work/ann" "$work/bob"
first_start "$work/ann"
check_folder "$work/ann"
first_start "$work/bob"
check_folder "$work/bob"
[ "$(snapshot)" = "$before" ] || { echo "written under the unpacked root:"; diff <(echo "$before") <(snapshot); exit 1; }
echo "nothing written under the unpacked root"
