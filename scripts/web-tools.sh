#!/usr/bin/env bash
# Installs the tools the tests check the live page with (ESLint, at the
# version tools/web-lint pins) into DIR, by default build/web-tools.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec "$root/scripts/npm-tools.sh" web-lint "${1:-$root/build/web-tools}"
