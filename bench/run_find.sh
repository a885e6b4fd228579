#!/bin/sh
# Builds the Find Form benchmark in release mode (build-bench/, as run.sh
# does) and runs it in a throwaway PostgreSQL cluster that pg_virtualenv
# makes for the run, so that it measures the server as well as the files.
set -eu
program=$("$(dirname "$0")/build_release.sh" bench_find)
exec pg_virtualenv -t -c '--locale=C.UTF-8' env FORMDESK_TEST_SERVER=1 "$program" "$@"
