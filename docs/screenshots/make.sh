#!/usr/bin/env bash
# Makes the screenshots of the examiner's guide (docs/guide.md) from the real
# programs of a build folder, under a virtual X server, as an examiner sees
# them: in a home folder of their own, /home/examiner, with the program folder
# ~/.local/share/formdesk/ and the Form 8710-1 data in ~/Form8710, on a small
# invented office (bench_make_office --small: every name and number is made
# up). The home folder lies on a file system only this script sees (a mount
# namespace of its own), so nothing of the machine's shows or changes. A print
# scheduler of the script's own, on a socket in its work folder, offers one
# printers that print nowhere, so that the programs ask their paper questions;
# the machine's printing system is left alone. A window manager (openbox)
# frames the paper question, whose title is its message.
# Run it again when the windows change, and look at each picture.
# Needs root, or user namespaces (unshare --map-root-user); xvfb-run, xdotool,
# imagemagick, sqlite3, pdftoppm and cupsd (scripts/install-deps.sh --tests),
# and openbox.
# Usage: docs/screenshots/make.sh [build folder]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)

stage_namespace() {
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
  exec unshare --mount "${as_root[@]}" env FORMDESK_SHOTS_STAGE=home "$self" "$build"
}

# A scheduler that listens only on a socket in $1, with the printers
# "Office_Laser" (its default) and "Upstairs_Laser", both on /dev/null.
start_print_scheduler() {
  local dir="$1"
  mkdir -p "$dir"/{etc,spool,tmp,cache,run,log}
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/run
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
EOF
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
  scheduler=$!
  for _ in $(seq 1 50); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
  export CUPS_SERVER="$dir/cups.sock"
  local ppd
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt/ {print $1; exit}')
  lpadmin -p Office_Laser -E -v file:///dev/null -m "${ppd:-raw}" 2>/dev/null
  lpadmin -p Upstairs_Laser -E -v file:///dev/null -m "${ppd:-raw}" 2>/dev/null
  lpadmin -d Office_Laser
}

# The office in the examiner's folders: made elsewhere, moved in, and the
# set-up row told where its files now are.
move_office_in() {
  local made="$1" program="$HOME/.local/share/formdesk" form8710="$HOME/Form8710"
  rm -rf "$program" "$form8710"
  mv "$made/program" "$program"
  mv "$made/form8710" "$form8710"
  sqlite3 "$program/SETUPTAC.MDB" \
    "UPDATE Setup SET DataPath = '$program/', Path8710 = '$form8710/'"
}

# Title bars with room for the whole title, and nothing else.
write_window_manager_config() {
  cat >"$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <titleLayout>L</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>8</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>8</size><weight>bold</weight></font>
  </theme>
</openbox_config>
EOF
}

stage_home() {
  mount -t tmpfs -o mode=755 formdesk-shots /home
  export HOME=/home/examiner USER=examiner LOGNAME=examiner
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QT_QPA_PLATFORM
  mkdir -p "$HOME"/{Desktop,Documents,Downloads}
  cd "$HOME"
  work=$(mktemp -d)
  scheduler=""
  trap '[ -z "$scheduler" ] || kill "$scheduler"; rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  start_print_scheduler "$work/cups"
  write_window_manager_config "$work/openbox.xml"
  "$build/tools/lay_out_data_files" "$source_dir/data" "$HOME/.local/share/formdesk" >/dev/null
  "$build/bench/bench_make_office" --small "$work/office" >/dev/null
  FORMDESK_SHOTS_STAGE=screen WORK="$work" \
    xvfb-run -a -n $((200 + RANDOM % 300)) -s '-screen 0 1280x960x24' "$self" "$build"
}

case "${FORMDESK_SHOTS_STAGE:-}" in
  "") stage_namespace ;;
  home) stage_home; exit ;;
  screen) ;;
esac

varnick="$build/bin/varnick"
solbray="$build/bin/solbray"
folder="$HOME/.local/share/formdesk"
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
double_click() { xdotool mousemove --sync "$1" "$2" click --repeat 2 1; sleep 0.4; }
type_into() { click "$1" "$2"; xdotool type --delay 10 "$3"; }
menu() { click "$1" 7; click "$(($1 + 40))" "$2"; }
answer() { xdotool windowfocus --sync "$(visible "$1")" key "${2:-Return}"; sleep 0.5; }
ended() {
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill "$1"
}

# The first start: the splash, then the set-up window; its Exit ends Varnick.
"$varnick" --program-folder "$folder" & pid=$!
visible Ostrevel >/dev/null
sleep 0.5
shot_part 01-splash 600x430+70+50
setup=$(visible Set-up)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$setup")"
type_into $((X + 60)) $((Y + 40)) "Desert Air Examiners"
type_into $((X + 60)) $((Y + 77)) "520-555-0143"
shot_window 02-setup "$setup"
click $((X + 20)) $((Y + 6)) # Exit
sleep 0.5
shot_window 11-restart "$(visible "Restart program in normal way.")"
answer "Restart program in normal way."
ended $pid

move_office_in "$WORK/office"

# The office: a new form filled from an application, then saved.
"$varnick" --program-folder "$folder" & pid=$!
visible "Form 8060-4" >/dev/null
sleep 5                    # the list of applications is read behind the window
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
type_into 728 757 "Doe, John A"
type_into 1089 716 "DPE-2231-SW"
type_into 1089 783 "06-30-2027"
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

# The File menu, with the look at the pages before paper and the choice of
# printer.
click 20 7
sleep 0.5
shot_part 16-file-menu 330x250+0+0
xdotool key Escape
sleep 0.5

# Export as PDF: the file dialog.
menu 20 94
sleep 1
shot 08-export
xdotool key Escape
sleep 0.5

# Print Preview of the form found.
menu 20 116                # File > Print Preview
shot_window 17-preview "$(visible "Print Preview - Form 8060-4")"
xdotool key Escape
sleep 0.5

# Check Form on a new form for an applicant too young, with empty boxes; the
# message moved down so that the marked boxes show.
menu 20 28                 # File > New Form
click 1231 93
sleep 0.5
click 1048 183             # another application
type_into 381 286 "03-02-2010"
type_into 655 378 "PRIVATE PILOT"
type_into 650 474 "AIRPLANE SINGLE ENGINE LAND"
double_click 728 757       # the examiner, from the last form stored
xdotool key End
menu 20 160                # File > Check Form
xdotool windowmove --sync "$(visible "Check Form")" 300 820
sleep 0.5
shot 12-check
answer "Check Form"

# The activity summary, and a page of it saved as a PDF file.
menu 97 50                 # Print > Print Summary
sleep 1
type_into 363 222 "01-01-2005"
type_into 499 222 "12-31-2026"
shot_part 09-summary 760x360+280+100
click 430 278              # Export as PDF...
sleep 1.5
xdotool key Return         # the proposed name, in ~/Documents
sleep 3
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$(ls "$HOME"/Documents/Activity*.pdf | head -n 1)" \
  "$here/13-summary-page"
kill $pid

# A Form 8710-1 database that cannot be read: the list of applications stays
# empty, and the message bar at the foot of the window says why.
cp "$HOME/Form8710/Kestmore.MDB" "$WORK/Kestmore.MDB"
printf 'These are not the applications.\n' >"$HOME/Form8710/Kestmore.MDB"
"$varnick" --program-folder "$folder" & pid=$!
visible "Form 8060-4" >/dev/null
sleep 5
shot_part 18-message-bar 1280x300+0+660
kill $pid
sleep 0.5
cp "$WORK/Kestmore.MDB" "$HOME/Form8710/Kestmore.MDB"

# A damaged forms database, the same damage on every run (a page of forms, not
# the file's header), so that the picture shows a repair.
printf 'damaged %.0s' $(seq 1 375) | dd of="$folder/Varnick.MDB" bs=1 seek=5000 conv=notrunc status=none
# The check of the whole file behind the window finds the damage, repairs it
# and tells it in the message bar; a box the start shows before the window is
# answered first.
"$varnick" --program-folder "$folder" & pid=$!
for _ in $(seq 1 5); do
  xdotool search --onlyvisible --name "^Form 8060-4\$" >/dev/null 2>&1 && break
  sleep 3
  xdotool search --onlyvisible --name "^Form 8060-4\$" >/dev/null 2>&1 || xdotool key Return
done
sleep 5
shot_part 10-damaged 1280x150+0+810
kill $pid

# Solbray: a notice filled in, and its paper question before printing, in a
# frame whose title is the question.
"$solbray" --program-folder "$folder" & pid=$!
visible "Form 8060-5" >/dev/null
sleep 5
click 466 144              # the picker's list
click 250 228              # an application
type_into 416 201 "88 Quail Run Road"
type_into 416 227 "Gilroy, CA 95020"
type_into 873 210 "PRIVATE PILOT"
type_into 480 297 "x"      # ORAL
type_into 300 392 "Cessna 172S N4471K"
type_into 580 401 "12.4"
type_into 760 401 "2.1"
type_into 950 401 "41.3"
type_into 430 500 "STEEP TURNS"
xdotool key Return
xdotool type --delay 10 "SOFT-FIELD LANDING"
double_click 174 776       # today's date
type_into 463 775 "Doe, John A"
type_into 835 775 "DPE-2231-SW"
sleep 0.5
shot 14-solbray
# A printer of Solbray's own, which its paper question then names.
menu 20 138                # File > Choose Printer...
shot_window 19-choose-printer "$(visible "Choose Printer")"
xdotool key Down Return    # Upstairs_Laser
sleep 0.5
click 103 8                # Print
visible "Place salmon colored paper in printer" >/dev/null
openbox --config-file "$WORK/openbox.xml" >/dev/null 2>&1 & wm=$!
sleep 2
shot_part 15-salmon 520x220+370+320
answer "Place salmon colored paper in printer" Escape
kill $wm
kill $pid
