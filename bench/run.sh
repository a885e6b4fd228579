#!/bin/sh
# Builds the office benchmark in release mode, in a build folder of its own
# (build-bench/), and prints its table of figures. Arguments name the parts to
# run (start-up memory navigation saves printing summaries); none runs all.
# The office is made in a temporary folder under $TMPDIR (default /tmp): point
# TMPDIR at another disk or a network share to measure there.
set -eu
program=$("$(dirname "$0")/build_release.sh" bench_office)
exec "$program" "$@"
