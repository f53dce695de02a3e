// The editor's saves: the built text checked against the records before any file is touched.
#include "editor/core/saving.h"

#include "routedata/routefile.h"

namespace navello {

// Saves an edited route by working on a copy: the text is built in the copy, checked by reading it
// back and written to disk, and only then does the copy replace the editor's data. A difference
// found by the check stops the save before any write. It becomes a user message that tells
// characters that cannot be stored from records or values that would read back wrong.
QString saveRefusal(const ReadBackDifference& difference) {
    if (!difference.unsavable.isEmpty()) {
        // An equal key and field mark a value that stands alone, so its name is given once rather
        // than as a record and an item.
        const QString where = difference.key == difference.field
                                  ? QStringLiteral("「%1」の値").arg(difference.key)
                                  : QStringLiteral("レコード「%1」の項目「%2」")
                                        .arg(difference.key, difference.field);
        return QStringLiteral(
                   "この内容では航路ﾌｧｲﾙを正しく保存できません。\r\r"
                   "%1の%2\r\r"
                   "その文字を取り除くか、ほかの文字に書き換えてください。"
                   "\r\rファイルには何も書き込んでいません。")
            .arg(where, difference.unsavable);
    }
    QString where;
    // With no field named, the whole record would fail to load, and the reason is shown instead.
    if (difference.field.isEmpty()) {
        where = QStringLiteral("レコード「%1」が読み込めなくなります（%2）。\r")
                    .arg(difference.key, difference.reason);
    } else if (difference.key == difference.field) {
        where = QStringLiteral("「%1」の値が、保存したファイルを読み込んだときに別の値になります。")
                    .arg(difference.key);
    } else {
        where = QStringLiteral(
                    "レコード「%1」の項目「%2」が、保存したファイルを読み込んだときに"
                    "別の値になります。")
                    .arg(difference.key, difference.field);
    }
    return QStringLiteral(
               "この内容では航路ﾌｧｲﾙを正しく保存できません。\r\r%1"
               "カンマ（,）や改行、ほかのレコードのキーと同じ文字列"
               "（PO3 など）を取り除いてください。\r\r"
               "ファイルには何も書き込んでいません。")
        .arg(where);
}

SaveResult SaveFromEditor(RouteData& data, const QString& routeName, const QString& operatorName,
                          const QString& routeInformation, const QDate& today, const QString& path,
                          const QString& dir, const QString& base) {
    // Both early returns below leave data untouched because only this copy goes to the build and
    // the write.
    RouteData saved = data;
    BuildRouteFileText(saved, routeName, operatorName, routeInformation, today);
    if (const auto difference = readBackDifference(saved)) {
        return {false, saveRefusal(*difference)};
    }
    const WriteResult written = WriteRouteFiles(saved, path, dir, base);
    if (!written.ok()) {
        return {false,
                QStringLiteral("航路ﾌｧｲﾙを保存できません。\r%1\r\r%2\r\r%3"
                               "編集した内容はそのまま残っています。")
                    .arg(path, written.error(), written.stateText()),
                true};
    }
    data = std::move(saved);
    return {true, {}};
}

}  // namespace navello
