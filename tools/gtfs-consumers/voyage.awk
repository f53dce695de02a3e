# Voyages as "trip" lines, each followed by its calls "port<TAB>arrival<TAB>departure":
# printed without the trip lines, the first call's arrival and the last call's
# departure as "~".
function flush() {
    for (i = 1; i <= n; ++i) {
        split(calls[i], f, "\t")
        print f[1] "\t" (i == 1 ? "~" : f[2]) "\t" (i == n ? "~" : f[3])
    }
    n = 0
}
$1 == "trip" { flush(); next }
{ calls[++n] = $0 }
END { flush() }
