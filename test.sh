#!/usr/bin/env bash
# Builds build/debug with the address and undefined-behaviour sanitisers and runs every test.
# Extra arguments go to ctest, e.g. ./test.sh -R Tween. It builds the web version too (see below).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source tools/deps.sh
quorvex_ensure_deps
if [[ "${QUORVEX_WEB:-1}" != 0 ]]; then
  quorvex_ensure_browser_test_deps
fi

jobs="$(nproc)"
build=build/debug

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON
cmake --build "$build" -j "$jobs"

# The web version is built too (build/web, for the browser tests), so a change that breaks it
# fails here; QUORVEX_WEB=0 leaves it out of a quick loop.
if [[ "${QUORVEX_WEB:-1}" != 0 ]]; then
  QUORVEX_WEB_JOBS="$jobs" tools/web/build.sh
fi

# The leak checker skips the dynamic TLS of libraries loaded at run time (the GL driver's): its
# tracer reads a stale slot of theirs and crashes after the tests have passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:print_summary=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:print_summary=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}"

exec ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
