#!/usr/bin/env bash
# Installs the npm packages that tools/NAME pins (its package.json and
# package-lock.json) into DIR, again only when the lock file changed; Node.js
# and npm come from Debian where the machine has none. Native modules are
# built against the machine's own Node.js headers, so that nothing but the
# packages is downloaded.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name="$1"
dir="$2"
if [ -f "$dir/.installed" ] && cmp -s "$dir/package-lock.json" "$root/tools/$name/package-lock.json"; then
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
cp "$root/tools/$name/package.json" "$root/tools/$name/package-lock.json" "$dir/"
rm -f "$dir/.installed"
if [ -d /usr/include/node ]; then
    export npm_config_nodedir=/usr
fi
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
touch "$dir/.installed"
