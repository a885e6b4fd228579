#!/usr/bin/env bash
# The real printing path: a form (front and back) and a summary page go through
# CUPS to a queue whose cups-pdf backend writes each job into a PDF file; the
# files must arrive, one page each, on Letter paper, with ink on it.
# The scheduler is started when it is not running and the queue made when it
# is missing (both need root); the queue becomes the default printer of the
# test process only, through PRINTER. The machine's default is left alone.
# Usage: cups_print.sh <formdesk_tests binary>
# Exit status 77: skipped, the machine cannot run it.
set -euo pipefail
tests="$1"
queue=FormDeskTestPDF

skip() { echo "skipped: $*"; exit 77; }
running() { lpstat -r 2>/dev/null | grep -q "is running"; }

command -v lpstat >/dev/null && [ -x /usr/sbin/cupsd ] || skip "CUPS (cups, cups-client) is not installed"
for tool in pdfinfo pdftoppm convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

if ! running; then
  [ "$(id -u)" -eq 0 ] || skip "the CUPS scheduler is not running and only root may start it"
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
  running || { echo "the CUPS scheduler did not start"; exit 1; }
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  [ "$(id -u)" -eq 0 ] || skip "the queue $queue is missing and only root may make it"
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt/ {print $1; exit}')
  [ -n "$ppd" ] || skip "the cups-pdf driver (printer-driver-cups-pdf) is not installed"
  lpadmin -p "$queue" -E -v cups-pdf:/ -m "$ppd" 2>/dev/null
fi

# Where cups-pdf puts the jobs of this user: its Out setting, ${HOME}/PDF by default.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$home}
out=${out//'${USER}'/$(id -un)}

marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
sleep 1 # files written from now on are newer than the marker

PRINTER="$queue" FORMDESK_CUPS_QUEUE="$queue" QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter='CupsPrinting.*' --gtest_brief=1

expected=("Form 8060-4 front" "Form 8060-4 back" "EXAMINER TESTING ACTIVITY LOG, page 1 of 1")
declare -A found=()
for _ in $(seq 1 120); do
  while IFS= read -r -d '' file; do
    # A file still being written has no title yet.
    title=$(pdfinfo "$file" 2>/dev/null | sed -n 's/^Title:[[:space:]]*//p' || true)
    title=${title#(}
    title=${title%)}
    for want in "${expected[@]}"; do
      if [ "$title" = "$want" ]; then found[$want]="$file"; fi
    done
  done < <(find "$out" -maxdepth 1 -name '*.pdf' -newer "$marker" -print0 2>/dev/null)
  if [ ${#found[@]} -eq ${#expected[@]} ]; then break; fi
  sleep 0.5
done

status=0
for want in "${expected[@]}"; do
  file=${found[$want]:-}
  if [ -z "$file" ]; then
    echo "no PDF of \"$want\" arrived in $out"
    status=1
    continue
  fi
  info=$(pdfinfo "$file" 2>/dev/null || true)
  pages=$(sed -n 's/^Pages:[[:space:]]*//p' <<<"$info")
  size=$(sed -n 's/^Page size:[[:space:]]*//p' <<<"$info")
  # ImageMagick may not read PDF files itself: poppler renders the page.
  ink=$(pdftoppm -r 30 -gray -singlefile "$file" 2>/dev/null |
        convert pgm:- -format '%[fx:mean]' info: 2>/dev/null || true)
  echo "\"$want\": $pages page(s), $size, mean grey $ink"
  [ "$pages" = 1 ] || { echo "  expected one page"; status=1; }
  [[ "$size" == "612 x 792 pts (letter)" ]] || { echo "  expected a Letter page"; status=1; }
  awk -v m="$ink" 'BEGIN { exit !(m > 0 && m < 0.995) }' || { echo "  the page is blank"; status=1; }
  rm -f "$file" # the test's own output
done
exit $status
