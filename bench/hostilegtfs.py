#!/usr/bin/env python3
"""Hostile GTFS feeds read by navroute fromgtfs, each with its peak memory.

Usage: bench/hostilegtfs.py BUILD_DIR [WORK_DIR]

Each feed is a small ferry feed whose stop_times.txt (or trips.txt) is
replaced by something hostile. navroute runs under /usr/bin/time -v; the
table says its exit status, its maximum resident set size and the first
line it printed on stderr.
"""
import os
import subprocess
import sys
import tempfile
import zipfile

MiB = 1 << 20

BASE = {
    "agency.txt": "agency_id,agency_name,agency_url,agency_timezone\nA,Ferry,https://example.org/,Asia/Tokyo\n",
    "routes.txt": "route_id,agency_id,route_short_name,route_type\nF,A,Ferry,4\n",
    "trips.txt": "route_id,service_id,trip_id\nF,D,T1\n",
    "stops.txt": "stop_id,stop_name,stop_lat,stop_lon\nA1,Port A,34.0,133.0\nB1,Port B,34.1,133.1\n",
    "stop_times.txt": "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
    "T1,08:00:00,08:00:00,A1,1\nT1,09:00:00,09:00:00,B1,2\n",
    "calendar.txt": "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
    "start_date,end_date\nD,1,1,1,1,1,1,1,20270301,20270331\n",
}
STOP_TIMES = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"


def repeated(chunk, total):
    """chunk repeated to total bytes, in pieces of a few MiB."""
    piece = chunk * max(1, (4 * MiB) // len(chunk))
    left = total
    while left > 0:
        yield piece[: min(left, len(piece))]
        left -= len(piece)


def rows(total, trip="T1"):
    """Plausible stop times, all of one trip, to total bytes."""
    n, size, out = 0, 0, []
    while size < total:
        n += 1
        line = "%s,%02d:%02d:00,%02d:%02d:10,%s,%d\n" % (trip,
            n // 60 % 48, n % 60, n // 60 % 48, n % 60, "A1" if n % 2 else "B1", n)
        out.append(line)
        size += len(line)
        if len(out) == 100000:
            yield "".join(out)
            out = []
    yield "".join(out)


def columns(count):
    yield ",".join("c%d" % i for i in range(count)) + "\n"


def feed(path, name, pieces, header=""):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for file, text in BASE.items():
            if file != name:
                z.writestr(file, text)
        with z.open(name, "w", force_zip64=False) as member:
            member.write(header.encode())
            for p in pieces:
                member.write(p.encode() if isinstance(p, str) else p)


def main():
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="hostilegtfs.")
    cases = [
        ("240 MiB of commas", "stop_times.txt", repeated(b",", 240 * MiB), ""),
        ("190 MB of plausible rows", "stop_times.txt", rows(190 * 1000 * 1000), STOP_TIMES),
        ("24 MiB of commas", "stop_times.txt", repeated(b",", 24 * MiB), ""),
        ("one field of 200 MiB", "stop_times.txt", repeated(b"x", 200 * MiB), STOP_TIMES),
        ("a header of 2,000,000 columns", "stop_times.txt", columns(2000000), ""),
        ("rows of 200 commas, 240 MiB", "stop_times.txt",
         repeated(b"," * 200 + b"\n", 240 * MiB), STOP_TIMES),
        ("190 MB of rows of another route's trip", "stop_times.txt",
         rows(190 * 1000 * 1000, "X1"), STOP_TIMES),
        ("one trip of 12 MB of rows (under the 128 MiB kept)", "stop_times.txt",
         rows(12 * 1000 * 1000), STOP_TIMES),
        ("trips.txt of 190 MB", "trips.txt",
         ("F,D,T%d,%s\n" % (i, "h" * 40) for i in range(4400000)),
         "route_id,service_id,trip_id,trip_headsign\n"),
    ]
    print("| feed | zip | exit | max RSS | seconds | last message |")
    print("|---|---|---|---|---|---|")
    for n, (what, name, pieces, header) in enumerate(cases):
        path = os.path.join(work, "hostile%d.zip" % n)
        feed(path, name, pieces, header)
        out = os.path.join(work, "out%d.nvd" % n)
        run = subprocess.run(["/usr/bin/time", "-v", os.path.join(build, "navroute"),
                              "fromgtfs", path, out], capture_output=True, text=True)
        rss = next(l for l in run.stderr.splitlines() if "Maximum resident" in l).split()[-1]
        wall = next(l for l in run.stderr.splitlines() if "Elapsed (wall" in l).split()[-1]
        said = ([l for l in run.stderr.splitlines() if l.startswith("navroute:")] or [""])[-1]
        print("| %s | %.1f MB | %d | %.0f MB | %s | %s |" % (
            what, os.path.getsize(path) / 1e6, run.returncode, int(rss) / 1024, wall, said[:110]))
        os.remove(path)


if __name__ == "__main__":
    main()
