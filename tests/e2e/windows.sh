# Sourced by the end-to-end scripts inside their virtual X server.

# The first visible window with this title, waited for up to $2 tenths of a
# second; prints its id.
visible() {
  for i in $(seq 1 "$2"); do
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}
