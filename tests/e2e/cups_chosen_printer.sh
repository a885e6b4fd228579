#!/usr/bin/env bash
# A printer of one's own choice on the real printing path: two queues whose
# cups-pdf backend writes each job into a PDF file. Solbray prints on the
# second queue, chosen in its list, from one window and from a window started
# anew; then, with a chosen queue that is not there, on the default queue.
# Every cups-pdf queue writes into the same folder, so the queue that took
# each job is read from the scheduler's list of completed jobs.
# The scheduler is started when it is not running and the queues made when
# they are missing (both need root); the first queue becomes the default
# printer of the test process only, through PRINTER.
# Usage: cups_chosen_printer.sh <formdesk_tests binary>
# Exit status 77: skipped, the machine cannot run it.
set -euo pipefail
tests="$1"
default_queue=FormDeskTestPDF
chosen_queue=FormDeskTestPDF2

source "$(dirname "$0")/cups_queues.sh"
completed() { lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-" || true; }
pending() { lpstat -o "$1" 2>/dev/null | grep -c "^$1-" || true; }

start_scheduler
make_pdf_queue "$default_queue"
make_pdf_queue "$chosen_queue"
out=$(pdf_folder)

marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
sleep 1 # files written from now on are newer than the marker

before_default=$(completed "$default_queue")
before_chosen=$(completed "$chosen_queue")

PRINTER="$default_queue" FORMDESK_CUPS_QUEUE="$default_queue" \
  FORMDESK_CUPS_CHOSEN_QUEUE="$chosen_queue" QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter='CupsPrinting.TheChosenQueue*' --gtest_brief=1

for _ in $(seq 1 120); do
  [ "$(pending "$default_queue")" = 0 ] && [ "$(pending "$chosen_queue")" = 0 ] && break
  sleep 0.5
done
new_default=$(( $(completed "$default_queue") - before_default ))
new_chosen=$(( $(completed "$chosen_queue") - before_chosen ))
echo "jobs completed: $new_chosen on the chosen queue $chosen_queue, $new_default on the default $default_queue"

status=0
[ "$new_chosen" = 2 ] || { echo "  expected 2 jobs on the chosen queue"; status=1; }
[ "$new_default" = 1 ] || { echo "  expected 1 job on the default queue, after the word"; status=1; }
# The test's own output.
find "$out" -maxdepth 1 -name '*.pdf' -newer "$marker" -delete 2>/dev/null || true
exit $status
