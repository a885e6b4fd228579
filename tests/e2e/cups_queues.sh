# Sourced by the printing end-to-end scripts. They skip (exit 77) where the
# machine cannot run them.
#   start_scheduler: the CUPS scheduler, started when it is not running (root only).
#   make_pdf_queue NAME: a queue whose cups-pdf backend writes each job into a
#     PDF file, made when it is missing (root only).
#   pdf_folder: where cups-pdf puts this user's files: its Out setting,
#     ${HOME}/PDF by default.

skip() { echo "skipped: $*"; exit 77; }
running() { lpstat -r 2>/dev/null | grep -q "is running"; }

start_scheduler() {
  command -v lpstat >/dev/null && [ -x /usr/sbin/cupsd ] || skip "CUPS (cups, cups-client) is not installed"
  running && return 0
  [ "$(id -u)" -eq 0 ] || skip "the CUPS scheduler is not running and only root may start it"
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
  running || { echo "the CUPS scheduler did not start"; exit 1; }
}

make_pdf_queue() {
  lpstat -p "$1" >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || skip "the queue $1 is missing and only root may make it"
  local ppd
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt/ {print $1; exit}')
  [ -n "$ppd" ] || skip "the cups-pdf driver (printer-driver-cups-pdf) is not installed"
  lpadmin -p "$1" -E -v cups-pdf:/ -m "$ppd" 2>/dev/null
}

pdf_folder() {
  local home out
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  out=${out:-'${HOME}/PDF'}
  out=${out//'${HOME}'/$home}
  echo "${out//'${USER}'/$(id -un)}"
}
