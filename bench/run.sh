#!/bin/sh
# Builds the office benchmark in release mode, in a build folder of its own
# (build-bench/), and prints its table of figures. Arguments name the parts to
# run (start-up memory navigation saves printing summaries); none runs all.
# The office is made in a temporary folder under $TMPDIR (default /tmp): point
# TMPDIR at another disk or a network share to measure there.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$source_dir/build-bench"
generator=""
if command -v ninja >/dev/null 2>&1; then
    generator="-G Ninja"
fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
log="$build_dir.log"
echo "building the benchmark (release) in $build_dir" >&2
# shellcheck disable=SC2086 # the options are words
if ! { cmake -S "$source_dir" -B "$build_dir" $generator -DCMAKE_BUILD_TYPE=Release $launcher &&
       cmake --build "$build_dir" --parallel 2 --target bench_office; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
exec "$build_dir/bench/bench_office" "$@"
