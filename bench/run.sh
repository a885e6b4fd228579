#!/bin/sh
# Builds the office benchmark in release mode, in a build folder of its own
# (build-bench/), and prints its table of figures. Arguments name the parts to
# run (start-up memory navigation saves printing summaries commands); none
# runs all.
# The twenty-year office is made once, in $TMPDIR/formdesk-bench-office-<the
# source folder's name> (TMPDIR defaults to /tmp; one office a source tree, so
# that two trees' runs never write the same files), and later runs take it
# from there: point TMPDIR at another disk or a network share to measure
# there, and remove the folder to have it made afresh (after a change of the
# generator, office.cpp).
set -eu
program=$("$(dirname "$0")/build_release.sh" bench_office)
source_name=$(basename "$(cd "$(dirname "$0")/.." && pwd)")
exec "$program" --office "${TMPDIR:-/tmp}/formdesk-bench-office-$source_name" "$@"
