#!/usr/bin/env bash
# Configures and builds NAVELLO into the given directory (default: build).
# Extra arguments go to CMake's configure step. NAVELLO_TARGETS (names
# between spaces) builds only those targets, everything when unset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift || true
cmake -G Ninja -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="${NAVELLO_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for t in ${NAVELLO_TARGETS:-}; do
    targets+=(--target "$t")
done
cmake --build "$dir" "${targets[@]}"
