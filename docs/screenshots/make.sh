#!/usr/bin/env bash
# Makes the screenshots of the examiner's guide (docs/guide.md) from the real
# programs of a build folder, under a virtual X server, on a small invented
# office (bench_make_office --small: every name and number is made up).
# Run it again when the windows change, and look at each picture.
# Usage: docs/screenshots/make.sh [build folder]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)

if [ "${FORMDESK_SHOTS_INSIDE:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A fresh program folder for the first start, and the office.
  mkdir "$work/fresh"
  "$build/tools/lay_out_data_files" "$source_dir/data" "$work/fresh" >/dev/null
  "$build/bench/bench_make_office" --small "$work/office" >/dev/null
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  FORMDESK_SHOTS_INSIDE=1 WORK="$work" xvfb-run -a -s '-screen 0 1280x960x24' "$0" "$build"
  exit
fi

varnick="$build/bin/varnick"
shot() { import -window root "$here/$1.png"; }
# A part of the screen: name, then width x height + left + top.
shot_part() { import -window root -crop "$2" +repage "$here/$1.png"; }
shot_window() { import -window "$2" "$here/$1.png"; }
visible() {
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  return 1
}
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.4; }
type_into() { click "$1" "$2"; xdotool type --delay 10 "$3"; }
menu() { click "$1" 7; click "$(($1 + 40))" "$2"; }
answer() { xdotool windowfocus --sync "$(visible "$1")" key Return; sleep 0.5; }

# The first start on a fresh program folder: the splash, then the set-up dialog.
"$varnick" --program-folder "$WORK/fresh" & pid=$!
visible Ostrevel >/dev/null
sleep 0.5
shot_part 01-splash 600x430+70+50
setup=$(visible Set-up)
sleep 0.5
shot_window 02-setup "$setup"
kill $pid

# The office: a new form filled from an application, then saved.
"$varnick" --program-folder "$WORK/office/program" & pid=$!
visible "Form 8060-4" >/dev/null
sleep 1
click 1231 93              # the picker's list
sleep 0.5
shot_part 03-picker 1280x330+0+0
click 1048 147             # an application
type_into 1099 95 "4417782"
type_into 751 180 "1412 Larkspur Lane"
type_into 751 216 "Hollister, CA 95023"
type_into 381 286 "04-12-1990"
type_into 484 287 "67"
type_into 625 286 "142"
type_into 728 283 "BRN"
type_into 836 283 "GRN"
type_into 929 286 "F"
type_into 655 378 "PRIVATE PILOT"
type_into 650 474 "AIRPLANE SINGLE ENGINE LAND"
type_into 728 764 "John A Doe"
type_into 1089 723 "DPE-2231"
shot 04-filled
menu 20 50                 # File > Save Form
type_into 433 154 "Cessna 172S"
type_into 665 154 "N4471K"
type_into 468 222 "Private Pilot ASEL"
type_into 381 347 "1.5"
type_into 509 347 "1.3"
type_into 665 347 "12-14-2026"
shot_part 05-details 760x460+320+70
click 386 407              # Save
sleep 1

# Finding the stored form again by its number.
menu 20 28                 # File > New Form
menu 177 116               # Show > By Certificate #, after leaving the new form
xdotool key Return
sleep 0.5
xdotool type --delay 10 "4417782"
shot_part 06-find 760x300+280+40
xdotool key Return
sleep 1
shot 07-found

# Export as PDF: the file dialog.
menu 20 94
sleep 1
shot 08-export
xdotool key Escape
sleep 0.5

# The activity summary.
menu 97 50                 # Print > Print Summary
sleep 1
type_into 363 222 "01-01-2005"
type_into 499 222 "12-31-2026"
shot_part 09-summary 760x360+280+100
kill $pid

# A damaged forms database: repaired at start, and the user is told.
head -c 3000 /dev/urandom | dd of="$WORK/office/program/Varnick.MDB" bs=1 seek=5000 conv=notrunc status=none
"$varnick" --program-folder "$WORK/office/program" & pid=$!
sleep 7
shot_window 10-damaged "$(xdotool search --onlyvisible --name . | tail -n 1)"
kill $pid
