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

source "$(dirname "$0")/cups_queues.sh"

for tool in pdfinfo pdftoppm convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
start_scheduler
make_pdf_queue "$queue"
out=$(pdf_folder)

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
