#!/usr/bin/env bash
# A start of a real program whose data folder lies on a FUSE file system (a
# temporary folder mounted again with bindfs): before its main window the
# program warns, once, in a window of its own, that file locks there do not
# reach the other desks. Where FUSE cannot be mounted the test is skipped
# (exit 77) and says why.
# Usage: fuse_data_folder.sh <program binary> <data-file tool> <schema folder> <caption>
set -euo pipefail
program="$1" tool="$2" schemas="$3" caption="$4"
warning="Data folder without shared file locks"

skip() { echo "skipped: $*"; exit 77; }
[ -c /dev/fuse ] || skip "this machine has no /dev/fuse"
command -v bindfs >/dev/null || skip "bindfs is not installed (scripts/install-deps.sh --tests installs it)"
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed (scripts/install-deps.sh --tests)"; exit 1; }

source "$(dirname "$0")/program_folder.sh"
share="$folder/share" mounted="$folder/mounted"
# The program may still be closing its files when the test ends: the mount is
# retried for a while, then detached lazily rather than left behind.
fuse_unmount() {
  fusermount3 -u $1 "$mounted" 2>/dev/null || fusermount -u $1 "$mounted" 2>/dev/null
}
unmount() {
  local tries=0
  while mountpoint -q "$mounted" 2>/dev/null && [ $tries -lt 50 ]; do
    fuse_unmount "" || sleep 0.1
    tries=$((tries + 1))
  done
  if mountpoint -q "$mounted" 2>/dev/null; then
    fuse_unmount -z || umount -l "$mounted"
  fi
  rm -rf "$folder"
}
trap unmount EXIT
mkdir "$share" "$mounted"
for name in Solbray.MDB Varnick.MDB SETUPTAC.MDB 8060Sum.MDB; do
  cp "$folder/$name" "$share/"
done
bindfs "$share" "$mounted" 2>"$folder/bindfs.err" || skip "bindfs could not mount: $(cat "$folder/bindfs.err")"
mountpoint -q "$mounted" || skip "bindfs reported no error, but $mounted is no mount point"
sqlite3 "$folder/SETUPTAC.MDB" "INSERT INTO Setup (DataPath) VALUES ('$mounted/');"

export FORMDESK_E2E="$(cd "$(dirname "$0")" && pwd)"
xvfb-run -a -s '-screen 0 1600x1200x24' bash -c '
  set -u
  program="$1/$(basename "$2")" caption="$3" warning="$4"
  source "$FORMDESK_E2E/windows.sh"

  "$program" & pid=$!
  box=$(visible "$warning" 150) || { echo "no window titled \"$warning\""; kill $pid; exit 1; }
  echo "warning window \"$warning\" shown"
  xdotool windowfocus --sync "$box" key Return
  main=""
  for i in $(seq 1 150); do
    kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
    for win in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$win")"
      if [ "$WIDTH" -ge 1500 ]; then main=$win; break 2; fi
    done
    sleep 0.1
  done
  [ -n "$main" ] || { echo "no main window after the warning"; kill $pid; exit 1; }
  if visible "$warning" 10 >/dev/null; then echo "warned more than once"; kill $pid; exit 1; fi
  echo "main window \"$caption\" shown after one warning"
  kill $pid
  wait $pid 2>/dev/null || true
' _ "$folder" "$program" "$caption" "$warning"
