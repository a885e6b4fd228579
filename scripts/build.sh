#!/usr/bin/env bash
# Configures and builds into ./build; lays out the program folder build/bin.
#   scripts/build.sh              everything: programs, tests, benchmarks, package files
#   scripts/build.sh TARGET...    only these targets and what they need
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(-S . -B build)
if [ ! -f build/CMakeCache.txt ]; then
  command -v ninja >/dev/null && configure+=(-G Ninja)
  # A compiler cache, when the machine has one, serves unchanged files across
  # checkouts and clean builds.
  command -v ccache >/dev/null && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
# Configured every time: tools and libraries installed since the last run
# (the tests' own, after ./run had installed only the programs') are found.
cmake "${configure[@]}"
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build build --parallel "$(nproc)" "${targets[@]}"
