#!/bin/sh
# Builds one benchmark program in release mode, in a build folder of its own
# (build-bench/), and prints its path. The build's output goes to
# build-bench.log and is shown only when the build fails.
set -eu
target=$1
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
echo "building $target (release) in $build_dir" >&2
# shellcheck disable=SC2086 # the options are words
if ! { cmake -S "$source_dir" -B "$build_dir" $generator -DCMAKE_BUILD_TYPE=Release $launcher &&
       cmake --build "$build_dir" --parallel 2 --target "$target"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
echo "$build_dir/bench/$target"
