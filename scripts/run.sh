#!/usr/bin/env bash
# Builds NAVELLO and starts it on the bundled sample route (or on the
# arguments given, passed to navello). Without a display it runs under Xvfb, saves a
# screenshot of the main window in the build directory and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh"
# The programs only: the tests and benchmarks are scripts/test.sh's.
NAVELLO_TARGETS=navello_programs "$root/scripts/build.sh" "$root/build"

program="$root/build/navello"
# With no arguments the bundled sample route opens.
if [ $# -eq 0 ]; then
    set -- "$root/build/sample/SETOUCHI.nvd"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

shot="$root/build/navello-screenshot.png"
echo "No display found: running NAVELLO under Xvfb and saving a screenshot."
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --screenshot "$shot" "$@"
echo "Screenshot: $shot"
