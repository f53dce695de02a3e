// Program version box text.
#include "state/versioninfo.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDateTime>
#include <QFileInfo>

namespace navello {
// Composes the version box texts from file dates, sizes and the message table, with carriage
// returns as line breaks. The program text takes one of two forms, depending on whether "navello"
// exists in the program directory, and both end in the same closing block. The route text combines
// the loaded route's fields with what the file system reports about its file.
QString buildProgramVersionText(const QString& programDir, const MessageTable& m) {
    const QChar cr(u'\r');
    // Built before the branch because both returns append it; its leading two returns leave a
    // blank line after the details.
    const QString closing = QString(cr) + cr + MessageTable::creditLine() + cr +
                            m[msg::kWebAddress] + cr + m[msg::kMailAddress] + cr +
                            m[msg::kCopyright];
    QString text = m[msg::kProgramCaption] + cr + cr;
    const QFileInfo program(joinPath(programDir, QStringLiteral("navello")));
    if (program.exists()) {
        text += QStringLiteral("Detail Update Information for Main Program -navello.exe-") + cr +
                QStringLiteral("PGCODE: ") +
                formatInstant(instantOf(program.lastModified()), QStringLiteral("yyyymmddhhmmss"));
        return text + closing;
    }
    const QFileInfo copy(joinPath(programDir, QStringLiteral("navello.ex_")));
    text += QStringLiteral("Information about Main Program -navello.ex_-") + cr +
            QStringLiteral("ｲﾝｽﾄｰﾙ直後に実行されています。") + cr +
            QStringLiteral("正式なﾊﾞｰｼﾞｮﾝは再起動後に確認して下さい。") + cr +
            QStringLiteral("Last Updated on ");
    // A copy of 2048 bytes gives its date, three spaces and "2048bytes"; without a copy, dashes
    // and a zero size fill the same places.
    if (copy.exists()) {
        text += dateTimeText(instantOf(copy.lastModified())) + QStringLiteral("   ") +
                QString::number(copy.size()) + QStringLiteral("bytes");
    } else {
        text += QStringLiteral("---   0bytes");
    }
    return text + closing;
}

QString buildRouteFileInfoText(const RouteData& route, const QString& chartState) {
    const QChar cr(u'\r');
    const QFileInfo file(route.routeFilePath);
    // For a file that does not exist the date stays empty, and QFileInfo::size() gives 0, so the
    // text still builds with "0bytes".
    const QString changed =
        file.exists() ? dateTimeText(instantOf(file.lastModified())) : QString();
    return QStringLiteral("Information about CRUISE LINE FILE") + cr + cr + route.LINED +
           QStringLiteral("　航路") + cr + route.routeFilePath + cr + cr +
           QStringLiteral("マップパス－") + chartState + cr + route.MAPPATH + cr + cr +
           QStringLiteral("Last Updated on ") + changed + cr + QString::number(file.size()) +
           QStringLiteral("bytes of Main File and Some Other Files") + cr + cr +
           QStringLiteral("Designed for NAVELLO") + cr;
}

QString versionBoxTitle() {
    return QStringLiteral("Version Information");
}

}  // namespace navello
