// The problems list of the route editor.
#include "editor/core/problems.h"

#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace navello {

void locateKey(const QString& key, int& table, int& row) {
    table = -1;
    row = 0;
    static const QRegularExpression schedule(QStringLiteral("^S(\\d+)D(\\d+)$"));
    if (const auto m = schedule.match(key); m.hasMatch()) {
        table = 6 + m.captured(1).toInt();
        row = m.captured(2).toInt();
        return;
    }
    if (key == QLatin1String("CPI1")) {
        table = 6;
        row = 1;
        return;
    }
    static const char* const prefixes[] = {"RO", "PO", "LO", "SW", "SH", "GH"};
    for (int i = 0; i < 6; ++i) {
        if (key.startsWith(QLatin1String(prefixes[i]))) {
            bool ok = false;
            const int n = key.mid(2).toInt(&ok);
            if (ok) {
                table = i;
                row = n;
            }
            return;
        }
    }
}

namespace {

// The key of the record line in which the key's text first stands, when that
// is not the key's own line; empty otherwise.
QString recordHolding(const QString& text, const QString& key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        return {};
    }
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\r'), at) + 1;
    const qsizetype comma = text.indexOf(QLatin1Char(','), lineStart);
    if (at == lineStart || comma < 0 || comma > at) {
        return {};
    }
    return text.mid(lineStart, comma - lineStart);
}

}  // namespace

QVector<Problem> findProblems(const RouteData& data, const MessageTable& messages,
                              int currentYear) {
    QVector<Problem> problems;
    for (const QString& line : checkRoute(data, messages.modeKeywords(), currentYear)) {
        Problem p;
        p.key = line.section(QLatin1Char(':'), 0, 0);
        p.text = line;
        locateKey(p.key, p.table, p.row);
        problems.append(p);
    }
    RouteData built = data;
    BuildRouteFileText(built, data.LINED, data.LTDD, data.routeInfoText, QDate(2000, 1, 1));
    if (const auto difference = readBackDifference(built)) {
        const bool named = std::any_of(problems.begin(), problems.end(),
                                       [&](const Problem& p) { return p.key == difference->key; });
        if (!named) {
            Problem p;
            p.key = difference->key;
            p.text = difference->key + QStringLiteral(": 保存すると「") +
                     (difference->field.isEmpty() ? difference->reason : difference->field) +
                     QStringLiteral("」が別の値で読み込まれます。");
            // A key's text inside an earlier record is read as that key: the
            // record to change is the one that holds the text.
            const QString holder = recordHolding(built.fileText, difference->key);
            if (!holder.isEmpty()) {
                p.key = holder;
                p.text = holder + QStringLiteral(": ほかのレコードのキー「") + difference->key +
                         QStringLiteral("」と同じ文字列を含んでいるため、保存すると「") +
                         difference->key +
                         QStringLiteral("」が正しく読み込まれません。この文字列を変えてください。");
            }
            locateKey(p.key, p.table, p.row);
            problems.append(p);
        }
    }
    return problems;
}

}  // namespace navello
