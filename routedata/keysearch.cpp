// Literal and indexed key searches over a route file text.
#include "routedata/keysearch.h"

#include "base/keyscan.h"

namespace navello {
namespace {

const QChar kCr(u'\r');
const QChar kComma(u',');

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

const QString kRecordPrefixes[] = {QStringLiteral("PO"), QStringLiteral("LO"),
                                   QStringLiteral("RO"), QStringLiteral("SW"),
                                   QStringLiteral("GH"), QStringLiteral("SH")};

}  // namespace

QString FindKeyValue(const QString& text, const QString& key) {
    return findKeyValue(text, key).value_or(QString());
}

QStringList ReadRecordFields(const QString& text, const QString& key, int count) {
    QStringList fields;
    qsizetype p = text.indexOf(key);
    for (int i = 0; i < count; ++i) {
        if (p < 0) {
            fields.append(QString());
            continue;
        }
        const qsizetype e = text.indexOf(kComma, p);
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

qsizetype LiteralKeyFinder::find(const QString& key) const {
    return text_.indexOf(key);
}

IndexedKeyFinder::IndexedKeyFinder(const QString& text) : text_(text) {
    for (const QString& prefix : kRecordPrefixes) {
        indexPrefix(prefix);
    }
    indexScheduleKeys();
}

// Occurrences are met in ascending order: the first one stays.
void IndexedKeyFinder::remember(const QString& key, qsizetype at) {
    if (!first_.contains(key)) {
        first_.insert(key, at);
    }
}

void IndexedKeyFinder::indexPrefix(const QString& prefix) {
    const qsizetype n = text_.size();
    for (qsizetype at = text_.indexOf(prefix); at >= 0; at = text_.indexOf(prefix, at + 1)) {
        qsizetype end = at + prefix.size();
        while (end < n && isDigit(text_.at(end))) {
            ++end;
            // Every leading part of the digit run is a key occurring here.
            remember(text_.mid(at, end - at), at);
        }
    }
}

void IndexedKeyFinder::indexScheduleKeys() {
    const qsizetype n = text_.size();
    for (qsizetype at = text_.indexOf(QLatin1Char('S')); at >= 0;
         at = text_.indexOf(QLatin1Char('S'), at + 1)) {
        // "S" + ship + "D" + entry: the ship number is the whole digit run
        // before "D", the entry number any leading part of the run after it.
        qsizetype d = at + 1;
        while (d < n && isDigit(text_.at(d))) {
            ++d;
        }
        if (d == at + 1 || d >= n || text_.at(d) != QLatin1Char('D')) {
            continue;
        }
        qsizetype end = d + 1;
        while (end < n && isDigit(text_.at(end))) {
            ++end;
            remember(text_.mid(at, end - at), at);
        }
    }
}

// Whether the index knows every occurrence of a key of this shape.
bool IndexedKeyFinder::covers(const QString& key) const {
    auto digitsFrom = [&](qsizetype from, qsizetype to) {
        if (from >= to) {
            return false;
        }
        for (qsizetype i = from; i < to; ++i) {
            if (!isDigit(key.at(i))) {
                return false;
            }
        }
        return true;
    };
    for (const QString& prefix : kRecordPrefixes) {
        if (key.startsWith(prefix) && digitsFrom(prefix.size(), key.size())) {
            return true;
        }
    }
    if (key.startsWith(QLatin1Char('S'))) {
        const qsizetype d = key.indexOf(QLatin1Char('D'), 1);
        return d > 1 && digitsFrom(1, d) && digitsFrom(d + 1, key.size());
    }
    return false;
}

qsizetype IndexedKeyFinder::find(const QString& key) const {
    if (!covers(key)) {
        return text_.indexOf(key);
    }
    return first_.value(key, -1);
}

RecordFields readRecord(const QString& text, const KeyFinder& finder, const QString& key,
                        int count) {
    RecordFields r;
    qsizetype p = finder.find(key);
    if (p < 0) {
        r.error = QStringLiteral("レコードが見つかりません。");
        return r;
    }
    r.fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        qsizetype e = p;
        while (e < text.size() && text.at(e) != kComma && text.at(e) != kCr) {
            ++e;
        }
        if (e >= text.size() || text.at(e) != kComma) {
            r.fields.clear();
            r.error =
                QStringLiteral("項目が%1個必要ですが、%2個しかありません。").arg(count).arg(i);
            return r;
        }
        r.fields.append(text.mid(p, e - p));
        p = e + 1;
    }
    return r;
}

}  // namespace navello
