#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole suite there, headless, the office server's
# tests included. A finding fails the test it shows in. With clang at hand
# (FORMDESK_LIBFUZZER=1) it also builds the libFuzzer targets of the date and
# number readers; run them by hand, e.g.
#   build-sanitize/tests/libfuzzer_dates -runs=1000000
# Extra arguments are passed to ctest (e.g. -R Fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
command -v ccache >/dev/null && generator+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DFORMDESK_SANITIZE=ON)
if [ "${FORMDESK_LIBFUZZER:-0}" = 1 ]; then
  options+=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DFORMDESK_LIBFUZZER=ON)
fi
cmake -S . -B build-sanitize "${generator[@]}" "${options[@]}"
cmake --build build-sanitize --parallel "$(nproc)"
# Leaks are reported too; the suppressions name what the libraries below the
# programs keep until the process ends.
# The X keyboard library hands strndup a keymap name without its end; the
# interceptor would read the whole string and report the library's own
# harmless read (the real programs under xvfb-run meet it at start).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_strndup=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scripts/run-tests.sh build-sanitize "$@"
