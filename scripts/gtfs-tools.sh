#!/usr/bin/env bash
# Installs the published GTFS tools the tests read the exported feed with
# (gtfs and gtfs-to-html, at the versions tools/gtfs-consumers pins) into
# DIR, by default build/gtfs-tools. better-sqlite3 is built from source
# against the machine's Node.js headers; no browser is fetched for PDFs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build/gtfs-tools}"
if [ -f "$dir/.installed" ] && cmp -s "$dir/package-lock.json" "$root/tools/gtfs-consumers/package-lock.json"; then
    exit 0
fi
if ! command -v npm >/dev/null; then
    echo "Installing Node.js and npm"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends nodejs npm libnode-dev
fi
mkdir -p "$dir"
cp "$root/tools/gtfs-consumers/package.json" "$root/tools/gtfs-consumers/package-lock.json" "$dir/"
rm -f "$dir/.installed"
export PUPPETEER_SKIP_DOWNLOAD=true
# The headers of the machine's own Node.js, so that nothing is downloaded.
if [ -d /usr/include/node ]; then
    export npm_config_nodedir=/usr
fi
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
touch "$dir/.installed"
