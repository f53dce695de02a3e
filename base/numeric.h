// The numeric test, whole-number conversion and the number patterns ".00000", "00.00", "#,#".
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace navello {

// The whole text, blanks around it allowed, is an optional sign, digits and
// at most one decimal point, with at least one digit.
bool isNumeric(const QString& text);

// The value of a numeric text; nothing for any other text.
std::optional<double> numericValue(const QString& text);

// A numeric text rounded half away from zero to a whole number. The rounding
// is done on the decimal digits, so "2.5" is 3 and "-0.5" is -1 exactly.
std::optional<qint64> toWholeNumber(const QString& text);

// Rounds half away from zero.
qint64 roundHalfAway(double value);

// ".00000" and "00.00": that many decimals, half away from zero; "00.00" pads
// the whole part to two digits, ".00000" shows no digit before the point
// below 1. "#,#": whole number with thousands commas, nothing for 0.
QString formatNumber(double value, const QString& pattern);

// As formatNumber, for a text; a text that is not numeric is shown as it stands.
QString formatNumberText(const QString& text, const QString& pattern);

}  // namespace navello
