#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the database engine's tests under them: the Access
# reader (libmdb) on the sample files, on damaged files and on mutated copies.
# Any memory error or undefined behaviour ends the run with a report.
# Arguments are passed to the test program (e.g. --gtest_filter='Access*');
# FORMDESK_FUZZ_RUNS sets the number of mutated copies.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFORMDESK_ASAN=ON "${launcher[@]}"
cmake --build build-asan --target formdesk_tests --parallel "${JOBS:-2}"
filter='--gtest_filter=Access*:DatabaseOpen*:DatabaseRecordset*:AccessValues*'
if [ $# -gt 0 ]; then filter="$1"; shift; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
QT_QPA_PLATFORM=offscreen ./build-asan/tests/formdesk_tests "$filter" "$@"
