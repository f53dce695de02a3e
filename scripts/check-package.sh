#!/usr/bin/env bash
# Builds the Debian package from a build directory and checks it as Debian
# would: lintian with no error or warning and no hardening tag, every program
# hardened (hardening-check), and the desktop entry valid.
#   scripts/check-package.sh BUILD_DIR
# With --reproducible it checks instead that a second build of the same
# sources in another folder (only what the package holds, NAVELLO_JOBS jobs,
# all cores by default) gives a package of the same bytes, file for file.
#   scripts/check-package.sh --reproducible BUILD_DIR
set -euo pipefail
mode=check
if [ "${1:-}" = --reproducible ]; then
    mode=reproducible
    shift
fi
build="$(cd "${1:?usage: check-package.sh [--reproducible] BUILD_DIR}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Both packages carry the same dates: the commit's time unless told otherwise.
# Only the packing is told it: the second build runs in the caller's
# environment, as the first one did (the manual pages date themselves by it).
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"
deb="$(SOURCE_DATE_EPOCH="$epoch" "$root/scripts/make-package.sh" "$build" "$out")"

if [ "$mode" = check ]; then
    status=0
    report="$(lintian -I --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)" || status=$?
    grep -v 'running with root' <<<"$report" || true
    [ "$status" -eq 0 ] || { echo "lintian found errors or warnings" >&2; exit 1; }
    if grep -q ' hardening-' <<<"$report"; then
        echo "lintian: a program is built without Debian's hardening" >&2
        exit 1
    fi
    # Debian 12's C start files carry no control-flow marks, so no program
    # there gets the ELF note hardening-check looks for; the instructions
    # -fcf-protection and -fstack-clash-protection put in are looked for instead.
    dpkg-deb -x "$deb" "$out/tree"
    for program in "$out"/tree/usr/lib/navello/*; do
        [ -f "$program" ] && [ ! -L "$program" ] && [ "$(head -c 4 "$program")" = $'\x7fELF' ] || continue
        name="${program#"$out/tree"}"
        hardening-check --nocfprotection "$program" | sed "s|$out/tree||" ||
            { echo "hardening-check: $name is not hardened" >&2; exit 1; }
        code="$(objdump -d --no-show-raw-insn "$program")"
        grep -q endbr64 <<<"$code" || { echo "$name: no control-flow protection" >&2; exit 1; }
        grep -q 'orq *\$0x0,(%rsp)' <<<"$code" || { echo "$name: no stack probes" >&2; exit 1; }
        echo " Control-flow and stack clash instructions: yes"
    done
    desktop-file-validate "$root/data/desktop/navello.desktop"
    echo "package clean: $(basename "$deb")"
    exit 0
fi

# The copy: the files git knows (committed or not, never ignored ones such as
# build directories), at another path, with its build directory where the
# first build's lies relative to its sources (moc includes the headers by
# relative paths).
copy="$out/elsewhere/navello-again"
mkdir -p "$copy"
if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$copy"
else
    (cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$copy"
fi
relative="$(realpath --relative-to="$root" "$build")"
case "$relative" in
    ..*) relative=build ;;
esac
again="$copy/$relative"
type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
# The copy has no git history to date itself by: it is given the first
# build's release date (the same sources with the same settings).
date="$(sed -n 's/^NAVELLO_RELEASE_DATE_USED:INTERNAL=//p' "$build/CMakeCache.txt")"
cmake -G Ninja -S "$copy" -B "$again" -DCMAKE_BUILD_TYPE="$type" -DNAVELLO_BENCHMARKS=OFF \
    ${date:+-DNAVELLO_RELEASE_DATE="$date"} >/dev/null
jobs="${NAVELLO_JOBS:-$(nproc)}"
start="$(date +%s)"
if ! cmake --build "$again" --target navello_package_contents -j "$jobs" >"$out/again.log" 2>&1; then
    tail -40 "$out/again.log" >&2
    echo "the second build failed" >&2
    exit 1
fi
echo "second build (the package's targets, $jobs jobs): $(($(date +%s) - start)) s"
mkdir "$out/again"
deb_again="$(SOURCE_DATE_EPOCH="$epoch" "$root/scripts/make-package.sh" "$again" "$out/again")"

dpkg-deb -R "$deb" "$out/first"
dpkg-deb -R "$deb_again" "$out/second"
if ! diff -r --no-dereference -q "$out/first" "$out/second"; then
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-report-size 200000 "$deb" "$deb_again" | head -200 || true
    fi
    echo "the package differs when built in another folder" >&2
    exit 1
fi
cmp "$deb" "$deb_again"
files="$(find "$out/first" -type f | wc -l)"
echo "the same package from another folder: $files files, sha256 $(sha256sum <"$deb" | cut -c1-16)…"
