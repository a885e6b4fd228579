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

skip() { echo "skipped: $*"; exit 77; }
running() { lpstat -r 2>/dev/null | grep -q "is running"; }
completed() { lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-" || true; }
pending() { lpstat -o "$1" 2>/dev/null | grep -c "^$1-" || true; }

command -v lpstat >/dev/null && [ -x /usr/sbin/cupsd ] || skip "CUPS (cups, cups-client) is not installed"

if ! running; then
  [ "$(id -u)" -eq 0 ] || skip "the CUPS scheduler is not running and only root may start it"
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
  running || { echo "the CUPS scheduler did not start"; exit 1; }
fi

for queue in "$default_queue" "$chosen_queue"; do
  if ! lpstat -p "$queue" >/dev/null 2>&1; then
    [ "$(id -u)" -eq 0 ] || skip "the queue $queue is missing and only root may make it"
    ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt/ {print $1; exit}')
    [ -n "$ppd" ] || skip "the cups-pdf driver (printer-driver-cups-pdf) is not installed"
    lpadmin -p "$queue" -E -v cups-pdf:/ -m "$ppd" 2>/dev/null
  fi
done

home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$home}
out=${out//'${USER}'/$(id -un)}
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
