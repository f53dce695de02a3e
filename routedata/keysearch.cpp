// Literal and indexed key searches over a route file text.
#include "routedata/keysearch.h"

#include "base/keyscan.h"
#include "routedata/routedata.h"

#include <algorithm>

namespace navello {
namespace {

// Finds records in a route file's text by their keys and splits them into comma separated fields.
// Plain functions search the text anew on each call, while the indexed finder walks it once when
// built and then answers numbered keys from tables, falling back to the literal search for other
// keys. Both ways must give the same position, that of the key's first occurrence, even where it
// is just the beginning of a longer number. The record readers take their starting position from a
// finder and report a missing or short record as a failed outcome.
const QChar kCr(u'\r');
const QChar kComma(u',');

// Accepts ASCII digits alone; QChar::isDigit would also take full-width ones, for which
// subtracting '0' gives no digit value.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

// A key that is not found gives a null string, which a caller testing isEmpty cannot tell from an
// empty value.
QString FindKeyValue(const QString& text, const QString& key) {
    return findKeyValue(text, key).value_or(QString());
}

// Returns count fields, padded with null strings when the text runs out. The first begins with the
// key itself: "PO1,a" read for PO1 with count 3 gives "PO1", "a" and a null string.
QStringList ReadRecordFields(const QString& text, const QString& key, int count) {
    QStringList fields;
    qsizetype p = text.indexOf(key);
    for (int i = 0; i < count; ++i) {
        if (p < 0) {
            fields.append(QString());
            continue;
        }
        const qsizetype e = text.indexOf(kComma, p);
        // No comma is left: the rest of the text is the field, and the negative p makes the
        // remaining ones null.
        if (e < 0) {
            fields.append(text.mid(p));
            p = -1;
            continue;
        }
        fields.append(text.mid(p, e - p));
        p = e + 1;
    }
    return fields;
}

KeyLimits KeyLimits::of(const RouteData& d) {
    KeyLimits l;
    l.ports = d.MAX_PORT;
    l.locations = d.MAX_LOCATE;
    l.routes = d.MAX_ROUTE;
    l.seaways = d.MAX_SEAWAY;
    l.sights = d.MAX_SIGHTSEEING;
    l.ships = d.MAX_SHIP;
    l.schedules = d.MAX_SCHD;
    return l;
}

namespace {

// The prefixes by their index in the finder's arrays.
constexpr char16_t kFirst[6] = {u'P', u'L', u'R', u'S', u'G', u'S'};
// Read in pairs with kFirst, giving PO, LO, RO, SW, GH and SH. limitOf lists its limits in the
// same order, so a change to one must be made in all three.
constexpr char16_t kSecond[6] = {u'O', u'O', u'O', u'W', u'H', u'H'};

int prefixIndex(QChar a, QChar b) {
    for (int p = 0; p < 6; ++p) {
        if (a == QChar(kFirst[p]) && b == QChar(kSecond[p])) {
            return p;
        }
    }
    return -1;
}

int limitOf(const KeyLimits& l, int p) {
    const int limits[6] = {l.ports, l.locations, l.routes, l.seaways, l.sights, l.ships};
    return limits[p];
}

// A canonical record number (no leading zero) of at most limit, read from
// text[from, to); 0 when there is none.
qint64 recordNumber(QStringView text, qsizetype from, qsizetype to, qint64 limit) {
    if (from >= to || text.at(from) == QLatin1Char('0')) {
        return 0;
    }
    // Testing the limit after each digit keeps v small, so a long run of digits cannot overflow.
    qint64 v = 0;
    for (qsizetype k = from; k < to; ++k) {
        if (!isDigit(text.at(k))) {
            return 0;
        }
        v = v * 10 + (text.at(k).unicode() - u'0');
        if (v > limit) {
            return 0;
        }
    }
    return v;
}

}  // namespace

IndexedKeyFinder::IndexedKeyFinder(const QString& text, const KeyLimits& limits)
    : text_(text), limits_(limits) {
    for (int p = 0; p < 6; ++p) {
        // One slot more than the limit, so that number v sits at index v; slot 0 stays unused and
        // -1 means not found.
        first_[p].assign(size_t(std::max(0, limitOf(limits_, p))) + 1, -1);
    }
    // Running totals that place the ships' entries one after another in a single table. With 3 and
    // 2 entries, ship 1 starts at 0 and ship 2 at 3, and the total is 5, so entry 1 of ship 2 has
    // slot 3.
    scheduleStart_.assign(size_t(std::max(0, limits_.ships)) + 2, 0);
    for (int i = 1; i <= limits_.ships; ++i) {
        // value gives 0 for a ship without a listed limit, so such a ship gets no slots.
        scheduleStart_[i + 1] = scheduleStart_[i] + std::max(0, limits_.schedules.value(i));
    }
    scheduleFirst_.assign(size_t(scheduleStart_.back()), -1);
    scan();
}

namespace {

// Records position at for every leading part of the digit run starting at
// k whose value can be a record number: firsts[v - 1] for v = 1 .. limit.
void rememberLeadingParts(const QChar* s, qsizetype k, qsizetype n, qint64 limit, qsizetype* firsts,
                          qsizetype at) {
    if (k >= n || !isDigit(s[k]) || s[k] == QLatin1Char('0')) {
        return;  // keys are written without leading zeros
    }
    // A literal search for PO1 also stops at PO12, so PO12 is remembered for both 1 and 12. With a
    // limit of 50, PO123 still counts for 1 and 12 and stops at 123.
    qint64 v = 0;
    for (; k < n && isDigit(s[k]); ++k) {
        v = v * 10 + (s[k].unicode() - u'0');
        if (v > limit) {
            return;
        }
        if (firsts[v - 1] < 0) {
            firsts[v - 1] = at;  // met in ascending order: the first stays
        }
    }
}

}  // namespace

void IndexedKeyFinder::scan() {
    const QChar* s = text_.constData();
    const qsizetype n = text_.size();
    for (qsizetype at = 0; at + 1 < n; ++at) {
        const QChar c = s[at];
        if (c != QLatin1Char('P') && c != QLatin1Char('L') && c != QLatin1Char('R') &&
            c != QLatin1Char('S') && c != QLatin1Char('G')) {
            continue;
        }
        if (const int p = prefixIndex(c, s[at + 1]); p >= 0) {
            std::vector<qsizetype>& first = first_[p];
            // Passing the table from its second slot makes firsts[v - 1] land on index v.
            rememberLeadingParts(s, at + 2, n, qint64(first.size()) - 1, first.data() + 1, at);
            continue;
        }
        if (c == QLatin1Char('S') && isDigit(s[at + 1]) && s[at + 1] != QLatin1Char('0')) {
            // "S" + the whole ship number + "D" + any leading part of the entry number.
            qint64 ship = 0;
            qsizetype k = at + 1;
            // Stops as soon as the number passes the limit, which prevents overflow; the check
            // after the loop then rejects it.
            for (; k < n && isDigit(s[k]) && ship <= limits_.ships; ++k) {
                ship = ship * 10 + (s[k].unicode() - u'0');
            }
            if (ship > limits_.ships || k >= n || s[k] != QLatin1Char('D')) {
                continue;
            }
            // The table slice of this ship; its length, the difference to the next start, is the
            // highest entry number remembered.
            const qsizetype base = scheduleStart_[size_t(ship)];
            rememberLeadingParts(s, k + 1, n, scheduleStart_[size_t(ship) + 1] - base,
                                 scheduleFirst_.data() + base, at);
        }
    }
}

qsizetype IndexedKeyFinder::find(QStringView key) const {
    if (key.size() >= 3) {
        if (const int p = prefixIndex(key.at(0), key.at(1)); p >= 0) {
            const qint64 limit = qint64(first_[p].size()) - 1;
            if (const qint64 v = recordNumber(key, 2, key.size(), limit)) {
                // Returned even when it is -1: the scan has covered the whole text, so a literal
                // search would find nothing either.
                return first_[p][size_t(v)];
            }
        } else if (key.at(0) == QLatin1Char('S')) {
            const qsizetype d = key.indexOf(QLatin1Char('D'), 1);
            if (d > 1) {
                const qint64 ship = recordNumber(key, 1, d, limits_.ships);
                if (ship > 0) {
                    const qsizetype base = scheduleStart_[size_t(ship)];
                    const qint64 count = scheduleStart_[size_t(ship) + 1] - base;
                    // A zero means the entry number is missing, has a leading zero or another
                    // character, or exceeds the limit; such keys go to the literal search.
                    if (const qint64 v = recordNumber(key, d + 1, key.size(), count)) {
                        return scheduleFirst_[size_t(base + v - 1)];
                    }
                }
            }
        }
    }
    return text_.indexOf(key);  // not indexed: the literal search
}

// The finder must have been built on this same text, because its position is used here directly.
// The fields are views into text and hold just as long as text lives unchanged.
Outcome findRecordFields(const QString& text, const KeyFinder& finder, QStringView key, int count,
                         std::vector<QStringView>& fields) {
    fields.clear();
    Outcome r;
    qsizetype p = finder.find(key);
    if (p < 0) {
        r.fail(QString(), QStringLiteral("レコードが見つかりません。"), key.toString());
        return r;
    }
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (int i = 0; i < count; ++i) {
        qsizetype e = p;
        while (e < n && s[e] != u',' && s[e] != u'\r') {
            ++e;
        }
        // A field counts only if a comma ends it before the line does. "LO1,a,b" and a carriage
        // return, read with count 3, fails with 2 found, since nothing closes b.
        if (e >= n || s[e] != u',') {
            fields.clear();
            r.fail(QString(),
                   QStringLiteral("項目が%1個必要ですが、%2個しかありません。").arg(count).arg(i),
                   key.toString());
            return r;
        }
        fields.push_back(QStringView(s + p, e - p));
        p = e + 1;
    }
    return r;
}

RecordFields readRecord(const QString& text, const KeyFinder& finder, QStringView key, int count) {
    std::vector<QStringView> views;
    RecordFields r;
    // Assigns the outcome part of the result alone; on failure views is empty, and so are the
    // fields.
    static_cast<Outcome&>(r) = findRecordFields(text, finder, key, count, views);
    r.fields.reserve(qsizetype(views.size()));
    for (const QStringView v : views) {
        // Copies the characters, so the result no longer depends on the text.
        r.fields.append(v.toString());
    }
    return r;
}

}  // namespace navello
