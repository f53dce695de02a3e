#!/usr/bin/env bash
# Builds the Debian package from a build directory and checks it as Debian
# would: lintian with no error or warning, and the desktop entry valid.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
deb="$("$root/scripts/make-package.sh" "$build" "$out")"
status=0
report="$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)" || status=$?
grep -v 'running with root' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian found errors or warnings" >&2; exit 1; }
desktop-file-validate "$root/data/desktop/navello.desktop"
echo "package clean: $(basename "$deb")"
