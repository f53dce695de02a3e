#!/usr/bin/env bash
# The feed of navroute gtfs as the published GTFS tools read it: loaded into
# SQLite by gtfs, a ship's calls of a day queried there must be what
# navroute timetable prints for that day, and gtfs-to-html must print the
# timetables with the ports and the times.
# Usage: check.sh NAVROUTE TOOLS_DIR ROUTE.nvd (KEEP_WORK=1 keeps its work folder)
set -euo pipefail
navroute="$1" tools="$2" route="$3"
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -d "$tools/node_modules/gtfs" ] || [ ! -d "$tools/node_modules/gtfs-to-html" ]; then
    echo "The GTFS tools are not in $tools: run scripts/gtfs-tools.sh first." >&2
    exit 1
fi
tools="$(cd "$tools" && pwd)"
work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
"$navroute" gtfs "$route" "$work/feed" --from 2027/03/08 --to 2027/03/14 2>/dev/null
cp "$here/query.mjs" "$tools/query.mjs"
# No call waits in port for more than a day (consumers take it for a wrong time).
if ! awk -F, 'function s(t, h) { split(t, h, ":"); return h[1] * 3600 + h[2] * 60 + h[3] }
        NR > 1 { w = s($3) - s($2); if (w < 0 || w > 86400) { print "FAIL: " $0; bad = 1 } }
        END { exit bad }' "$work/feed/stop_times.txt"; then
    echo "FAIL: calls wait for more than a day"
    exit 1
fi

failed=0
for ship in S5 S1 S6; do
    NODE_PATH="$tools/node_modules" node "$tools/query.mjs" "$work/feed" "$work/$ship.db" 20270312 "$ship" \
        > "$work/$ship.gtfs"
    # The calls of the day's sailings: port, arrival, departure. The timetable
    # shows the ship in port before and after the voyage; the feed's trip
    # starts at the first departure and ends at the last arrival, so those two
    # are left out here (the export's tests hold them).
    "$navroute" timetable "$route" "$ship" --date 2027/03/12 |
        awk -F'\t' 'NF == 4 && $1 == "港" { print "trip" } NF == 4 && $1 != "港" { print $1 "\t" $2 "\t" $4 }' |
        awk -F'\t' -f "$here/voyage.awk" > "$work/$ship.navroute"
    grep -v '^stop	' "$work/$ship.gtfs" | awk -F'\t' -f "$here/voyage.awk" > "$work/$ship.calls"
    if [ ! -s "$work/$ship.navroute" ] || ! diff "$work/$ship.navroute" "$work/$ship.calls"; then
        echo "FAIL: $ship's calls on 2027/03/12 differ (navroute < > gtfs)"
        failed=1
    fi
done
# Every port is a stop with its name.
if [ "$(grep -c '^stop	' "$work/S5.gtfs")" -ne 7 ] || ! grep -q '^stop	P3	尾道$' "$work/S5.gtfs"; then
    echo "FAIL: the stops read back are not the route's ports"
    failed=1
fi

cat > "$work/config.json" <<JSON
{"agencies": [{"agency_key": "navello", "path": "$work/feed"}],
 "sqlitePath": "$work/html.db", "outputPath": "$work/html", "outputFormat": "html",
 "timeFormat": "HH:mm", "showMap": false, "beautify": false, "logLevel": "info",
 "zipOutput": false}
JSON
# It writes its pages under html/ of the folder it runs in.
(cd "$work" && PUPPETEER_SKIP_DOWNLOAD=true "$tools/node_modules/.bin/gtfs-to-html" --configPath "$work/config.json") \
    > "$work/html.log" 2>&1 || { cat "$work/html.log"; echo "FAIL: gtfs-to-html"; failed=1; }
# Not a warning of any kind, in its summary, its log or its output; but
# gtfs-to-html 2.13 hands its own default "verbose" to gtfs 4.21, which
# calls the key deprecated whatever the feed: that one notice is no warning
# of the feed.
if ! grep -q 'Warnings *│ 0 ' "$work/html.log" || grep -q '^Warnings:' "$work/html/log.txt" ||
    sed 's/\x1b\[[0-9;]*m//g' "$work/html.log" | grep -v '^Warning: `verbose` is deprecated - use `logLevel`' |
    grep -qi '^warning'; then
    grep -i warn "$work/html.log" || true
    echo "FAIL: gtfs-to-html warns of the feed"
    failed=1
fi
# A page for each order of calls, named for its ports: the shuttle's daily
# one, and the weekly Friday cruise on its own, not inside a Mon-Sun table.
shuttle="$(find "$work/html" -name '尾道～今治.html' 2>/dev/null | head -n 1 || true)"
if [ -z "$shuttle" ] || ! grep -q 'Mon-Sun' "$shuttle" || ! grep -q '10:30' "$shuttle" ||
    ! grep -q '今治' "$shuttle"; then
    echo "FAIL: gtfs-to-html's daily timetable lacks the shuttle's ports and times"
    failed=1
fi
cruise="$(find "$work/html" -name '神戸～高松～広島～別府.html' 2>/dev/null | head -n 1 || true)"
if [ -z "$cruise" ] || ! grep -q 'Fri' "$cruise" || grep -q 'Mon-Sun' "$cruise"; then
    echo "FAIL: gtfs-to-html prints the Friday cruise in a timetable of other days"
    failed=1
fi
if [ "$(find "$work/html" -name '*～*.html' | wc -l)" -ne 4 ]; then
    echo "FAIL: gtfs-to-html's pages are not the line's four orders of calls"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
