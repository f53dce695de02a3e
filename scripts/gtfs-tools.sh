#!/usr/bin/env bash
# Installs the published GTFS tools the tests read the exported feed with
# (gtfs and gtfs-to-html, at the versions tools/gtfs-consumers pins) into
# DIR, by default build/gtfs-tools. better-sqlite3 is built from source
# against the machine's Node.js headers; no browser is fetched for PDFs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export PUPPETEER_SKIP_DOWNLOAD=true
exec "$root/scripts/npm-tools.sh" gtfs-consumers "${1:-$root/build/gtfs-tools}"
