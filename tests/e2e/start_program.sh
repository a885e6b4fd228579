#!/usr/bin/env bash
# Starts a real program under a virtual X server on a fresh program folder and
# checks that its main window comes up with the form's caption, maximized.
# Usage: start_program.sh <program binary> <data-file tool> <schema folder> <caption> [screenshot.png]
set -euo pipefail
program="$1" tool="$2" schemas="$3" caption="$4" shot="${5:-}"

source "$(dirname "$0")/program_folder.sh"

xvfb-run -a -s '-screen 0 1600x1200x24' bash -c '
  set -u
  "$1/$(basename "$2")" & pid=$!
  for i in $(seq 1 50); do
    win=$(xdotool search --name "^$3\$" 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    sleep 0.2
  done
  if [ -z "${win:-}" ]; then echo "no window titled $3"; kill $pid; exit 1; fi
  sleep 1
  geometry=$(xdotool getwindowgeometry "$win" | sed -n "s/.*Geometry: //p")
  echo "window \"$3\" geometry $geometry"
  [ -n "$4" ] && import -window root "$4"
  kill -0 $pid || { echo "program ended by itself"; exit 1; }
  kill $pid
  width=${geometry%x*}
  [ "$width" -ge 1500 ] || { echo "window is not maximized"; exit 1; }
' _ "$folder" "$program" "$caption" "$shot"
