#!/usr/bin/env bash
# A start of a real program on a program folder holding an old office's five
# Access data files: the splash window, then the offer for each file (answered
# Yes), the report, and the main window, maximized, with no message over it:
# the Form 8710-1 database in the folder the old set-up names, which the list
# read behind the window could not open, is told in the window's news bar.
# Each old file is then kept beside its
# new one byte for byte, and the new one is no Access file.
# Usage: old_office_start.sh <program binary> <Access samples folder> <caption> [shots folder]
set -euo pipefail
program="$1" samples="$2" caption="$3" shots="${4:-}"
names=(SETUPTAC.MDB FORMPOS.MDB Varnick.MDB Solbray.MDB 8060Sum.MDB)

for name in "${names[@]}"; do
  [ -f "$samples/$name" ] || { echo "missing sample file $samples/$name" >&2; exit 1; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
for name in "${names[@]}"; do
  cp "$samples/$name" "$folder/"
  chmod u+w "$folder/$name"
done

export XDG_RUNTIME_DIR="$folder/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

xvfb-run -a -s '-screen 0 1600x1200x24' bash -c '
  set -u
  program="$1/$(basename "$2")" caption="$3" shots="$4"
  shot() { [ -n "$shots" ] && import -window root "$shots/$1.png"; return 0; }
  "$program" & pid=$!
  # Message boxes carry the caption too: the main window is told by its width.
  answered=0 main="" last=""
  # Answers with Return each message box of the caption shown in $1 rounds of
  # a tenth of a second; with $2 = main, stops as the main window shows,
  # naming it in $main (the program must not end before).
  answer() {
    for i in $(seq 1 "$1"); do
      if [ "$2" = main ]; then
        kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
      fi
      for win in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        if [ "$WIDTH" -ge 1500 ]; then
          [ "$2" = main ] && { main=$win; return; }
          continue
        fi
        [ "$win" = "$last" ] && continue # answered, not yet gone
        last=$win
        answered=$((answered + 1))
        shot "$(printf "%02d" $answered)-message"
        xdotool windowfocus --sync "$win" key Return
        sleep 0.3
      done
      sleep 0.1
    done
  }
  answer 300 main
  [ -n "$main" ] || { echo "no main window"; kill $pid; exit 1; }
  # The list is read behind the usable window: a Form 8710-1 database it
  # cannot open is told in the news bar of the window, not in a message box.
  answer 50 messages
  shot main-window
  kill $pid
  # Five offers and the report.
  echo "$answered messages answered"
  [ "$answered" -eq 6 ] || { echo "expected 6 messages"; exit 1; }
' _ "$folder" "$program" "$caption" "$shots"

for name in "${names[@]}"; do
  kept=("$folder/$name".access-*)
  [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] || { echo "$name: no kept old file"; exit 1; }
  cmp -s "${kept[0]}" "$samples/$name" || { echo "$name: the kept file differs from the old one"; exit 1; }
  if [ "$(head -c 19 "$folder/$name" | tail -c 15 | tr -d '\000')" = "Standard Jet DB" ]; then
    echo "$name: still an Access file"; exit 1
  fi
done
echo "all five files brought over, the old ones kept"
