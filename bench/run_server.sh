#!/bin/sh
# Builds the office server benchmark in release mode (build-bench/, as run.sh
# does) and runs it against a throwaway PostgreSQL cluster that pg_virtualenv
# makes on this machine for the run and drops afterwards.
set -eu
program=$("$(dirname "$0")/build_release.sh" bench_server)
exec pg_virtualenv -t -c '--locale=C.UTF-8' "$program" "$@"
