#!/usr/bin/env bash
# Makes the Debian package of a build directory, the same bytes from any build
# of one commit: every date in it is SOURCE_DATE_EPOCH (the commit's time when
# unset), the files are root's, and the archive is written by dpkg-deb.
#   scripts/make-package.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: BUILD_DIR)
set -euo pipefail
build="$(cd "${1:?usage: make-package.sh BUILD_DIR [OUT_DIR]}" && pwd)"
out="$(cd "${2:-$build}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && SOURCE_DATE_EPOCH="$epoch" cpack -G DEB -B "$work/cpack" >/dev/null)
deb="$(basename "$(ls "$work"/cpack/navello_*_amd64.deb)")"
dpkg-deb -R "$work/cpack/$deb" "$work/stage"
find "$work/stage" -exec touch -h -d "@$epoch" {} +
SOURCE_DATE_EPOCH="$epoch" dpkg-deb --root-owner-group -Zxz -b "$work/stage" "$out/$deb" >/dev/null
echo "$out/$deb"
