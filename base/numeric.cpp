// Decimal-exact rounding for the numeric texts of route and preference files.
#include "base/numeric.h"

#include <charconv>
#include <cmath>
#include <string>

namespace navello {
namespace {

// Splits numeric texts into a sign and two runs of decimal digits, then rounds and formats on
// those digits, so a half is seen exactly. parseDecimal is the gate: its nullopt becomes false,
// nothing or the unchanged text in the public functions. A finite double to be formatted is first
// written out as text and then takes the same path. roundHalfAway alone works on the double
// itself.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

struct Decimal {
    bool negative = false;
    QString whole;     // digits, at least "0"
    QString fraction;  // digits, possibly empty
};

std::optional<Decimal> parseDecimal(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(text.at(end - 1))) {
        --end;
    }
    Decimal d;
    qsizetype i = begin;
    // One sign at most, right at the first digit or point: "- 5" fails in the loop below, on the
    // blank.
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        d.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    int digitCount = 0;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? d.fraction : d.whole).append(c);
            ++digitCount;
        } else {
            return std::nullopt;
        }
    }
    // ".5" and "5." both pass; a lone "." or "-" has no digit and is refused here.
    if (digitCount == 0) {
        return std::nullopt;
    }
    // Without leading zeros the length of whole is its true number of digits, which toWholeNumber
    // limits, and zero has the single form "0".
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0'))) {
        d.whole.remove(0, 1);
    }
    if (d.whole.isEmpty()) {
        d.whole = QStringLiteral("0");
    }
    return d;
}

// Adds one to a run of decimal digits.
QString incremented(QString digits) {
    // Carries from the right: "199" becomes "200", while "99" runs off the left end and grows to
    // "100".
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

// Rounds to `places` decimals, half away from zero, on the digits themselves.
Decimal rounded(Decimal d, int places) {
    // One digit more than is kept must exist, as it decides the rounding. For 1.005 at two places,
    // digits is "1005", kept "100", and the 5 makes it "101", so 1.01.
    const QString digits = d.whole + d.fraction.leftJustified(places + 1, QLatin1Char('0'));
    const qsizetype keep = d.whole.size() + places;
    QString kept = digits.left(keep);
    if (digits.at(keep) >= QLatin1Char('5')) {
        kept = incremented(kept);
    }
    // Split from the right, because a carry may have lengthened the whole part: 9.996 at two
    // places goes from "999" to "1000", which is 10 and 00.
    d.whole = kept.left(kept.size() - places);
    d.fraction = kept.right(places);
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0'))) {
        d.whole.remove(0, 1);
    }
    if (d.whole.isEmpty()) {
        d.whole = QStringLiteral("0");
    }
    // A value rounded to nothing loses its sign, so -0.004 at two places is not shown as "-0.00".
    const bool zero =
        d.whole == QLatin1String("0") && d.fraction.count(QLatin1Char('0')) == d.fraction.size();
    if (zero) {
        d.negative = false;
    }
    return d;
}

QString decimalText(double value) {
    char buffer[400];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // 2.675 therefore stays "2.675" and rounds to 2.68, though the stored binary value lies
    // slightly below the half.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString formatDecimal(const Decimal& value, const QString& pattern) {
    const QString sign = value.negative ? QStringLiteral("-") : QString();
    if (pattern == QLatin1String("#,#")) {
        const Decimal r = rounded(value, 0);
        if (r.whole == QLatin1String("0")) {
            return {};
        }
        QString grouped;
        const qsizetype n = r.whole.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A comma goes in wherever a multiple of three digits remains: "1234567" gets one at i
            // = 1 and i = 4.
            if (i > 0 && (n - i) % 3 == 0) {
                grouped += QLatin1Char(',');
            }
            grouped += r.whole.at(i);
        }
        return sign + grouped;
    }
    // ".00000" gives no whole digits and five places, "00.00" two and two.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int places = point < 0 ? 0 : int(pattern.size() - point - 1);
    const int wholeDigits = point < 0 ? int(pattern.size()) : int(point);
    const Decimal r = rounded(value, places);
    QString whole = r.whole;
    if (whole == QLatin1String("0") && wholeDigits == 0) {
        whole.clear();
    }
    // Pads only, never cuts: under "00.00" 5 is "05.00" and 123 stays "123.00".
    whole = whole.rightJustified(wholeDigits, QLatin1Char('0'));
    const QString s = r.negative ? QStringLiteral("-") : QString();
    return places > 0 ? s + whole + QLatin1Char('.') + r.fraction : s + whole;
}

}  // namespace

bool isNumeric(const QString& text) {
    return parseDecimal(text).has_value();
}

std::optional<double> numericValue(const QString& text) {
    const auto d = parseDecimal(text);
    if (!d) {
        return std::nullopt;
    }
    const QString s = (d->negative ? QStringLiteral("-") : QString()) + d->whole +
                      (d->fraction.isEmpty() ? QString() : QLatin1Char('.') + d->fraction);
    return s.toDouble();
}

std::optional<qint64> toWholeNumber(const QString& text) {
    const auto d = parseDecimal(text);
    // Eighteen digits keep the result inside qint64 even when rounding carries up to 10^18.
    if (!d || d->whole.size() > 18) {
        return std::nullopt;
    }
    const Decimal r = rounded(*d, 0);
    const qint64 magnitude = r.whole.toLongLong();
    return r.negative ? -magnitude : magnitude;
}

qint64 roundHalfAway(double value) {
    return qint64(std::round(value));
}

QString formatNumber(double value, const QString& pattern) {
    // Infinity and NaN have no digits to round, so the pattern is ignored for them.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    return formatNumberText(decimalText(value), pattern);
}

QString formatNumberText(const QString& text, const QString& pattern) {
    const auto d = parseDecimal(text);
    if (!d) {
        return text;
    }
    return formatDecimal(*d, pattern);
}

}  // namespace navello
