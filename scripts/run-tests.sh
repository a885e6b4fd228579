#!/usr/bin/env bash
# Runs the suite built in the folder BUILD_DIR headless; extra arguments go to
# ctest. The tests of the office server run against a throwaway PostgreSQL
# cluster that pg_virtualenv makes for this run in a temporary folder and
# drops afterwards, so that runs side by side never meet (it sets PGHOST,
# PGPORT, PGUSER and the password the tests connect with).
#   scripts/run-tests.sh BUILD_DIR [ctest arguments]
set -euo pipefail
build_dir="$1"
shift
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$build_dir"
run_tests=(ctest --output-on-failure --parallel "$(nproc)" "$@")
if command -v pg_virtualenv >/dev/null; then
  # UTF-8, whatever the machine's locale: names compare without regard to
  # case through the server's lower(), which needs it for letters beyond ASCII.
  pg_virtualenv -t -c '--locale=C.UTF-8' env FORMDESK_TEST_SERVER=1 "${run_tests[@]}"
else
  echo "pg_virtualenv is missing: the office server tests skip themselves" >&2
  "${run_tests[@]}"
fi
