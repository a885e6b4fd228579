#!/usr/bin/env bash
# The first start of a program that starts through its set-up dialog, on a
# fresh program folder (no Form 8710-1 folder stored): the splash window, then
# the set-up dialog instead of the main window. Exit in the dialog stores the
# settings and ends the program with its message; the next start shows the
# main window, maximized.
# Usage: first_start.sh <program binary> <data-file tool> <schema folder> <caption> [shots folder]
set -euo pipefail
program="$1" tool="$2" schemas="$3" caption="$4" shots="${5:-}"

source "$(dirname "$0")/program_folder.sh"

export FORMDESK_E2E="$(cd "$(dirname "$0")" && pwd)"
xvfb-run -a -s '-screen 0 1600x1200x24' bash -c '
  set -u
  program="$1/$(basename "$2")" caption="$3" shots="$4"
  shot() { [ -n "$shots" ] && import -window root "$shots/$1.png"; return 0; }
  source "$FORMDESK_E2E/windows.sh"

  "$program" & pid=$!
  visible Ostrevel 100 >/dev/null || { echo "no splash window"; kill $pid; exit 1; }
  shot 1-splash
  setup=$(visible Set-up 150) || { echo "no set-up dialog after the splash"; kill $pid; exit 1; }
  if visible "$caption" 1 >/dev/null; then echo "the main window shows on a first start"; kill $pid; exit 1; fi
  shot 2-setup
  # Exit is the first item of the dialog'"'"'s menu bar, at its top left.
  eval "$(xdotool getwindowgeometry --shell "$setup")"
  xdotool mousemove --sync $((X + 20)) $((Y + 8)) click 1
  closing=$(visible "Restart program in normal way." 100) || { echo "no closing message"; kill $pid; exit 1; }
  shot 3-closing
  xdotool windowfocus --sync "$closing" key Return
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "the program did not end"; kill $pid; exit 1; fi

  "$program" & pid=$!
  main=$(visible "$caption" 150) || { echo "no main window on the second start"; kill $pid; exit 1; }
  sleep 1
  shot 4-second-start
  if visible Set-up 1 >/dev/null; then echo "the set-up dialog shows on the second start"; kill $pid; exit 1; fi
  eval "$(xdotool getwindowgeometry --shell "$main")"
  kill $pid
  echo "second start: window \"$caption\" ${WIDTH}x${HEIGHT}"
  [ "$WIDTH" -ge 1500 ] || { echo "window is not maximized"; exit 1; }
' _ "$folder" "$program" "$caption" "$shots"
