#!/bin/sh
# Builds the office server benchmark in release mode (build-bench/, as
# run.sh does) and runs it against a throwaway PostgreSQL cluster that
# pg_virtualenv makes on this machine for the run and drops afterwards.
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
echo "building the server benchmark (release) in $build_dir" >&2
# shellcheck disable=SC2086 # the options are words
if ! { cmake -S "$source_dir" -B "$build_dir" $generator -DCMAKE_BUILD_TYPE=Release $launcher &&
       cmake --build "$build_dir" --parallel 2 --target bench_server; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
exec pg_virtualenv -t -c '--locale=C.UTF-8' "$build_dir/bench/bench_server" "$@"
