#!/usr/bin/env bash
# Builds NAVELLO and runs every test, builds the package again in another
# folder to compare it, then runs every test again with the address and
# undefined-behaviour sanitizers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh"
jobs="$(nproc)"

"$root/scripts/build.sh" "$root/build"
"$root/scripts/gtfs-tools.sh" "$root/build/gtfs-tools"
"$root/scripts/web-tools.sh" "$root/build/web-tools"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== The package built again in another folder (the same bytes) =="
NAVELLO_JOBS="$jobs" "$root/scripts/check-package.sh" --reproducible "$root/build"

echo "== Sanitizer build (address, undefined) =="
NAVELLO_BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build-sanitize" \
    -DNAVELLO_SANITIZE=ON -DNAVELLO_BENCHMARKS=OFF
(cd "$root/build-sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs")
