// The target and the checks of a save under a new name.
#include "editor/core/saveas.h"

#include "base/wholefile.h"

#include <QFileInfo>

namespace navello {

SaveAsTarget saveAsTarget(const QString& pathBox, const QString& fileName) {
    SaveAsTarget t;
    t.path = pathBox + fileName;
    // The side files stand beside the main file, wherever the path box points.
    t.dir = withTrailingSeparator(QFileInfo(t.path).path());
    const QString name = QFileInfo(t.path).fileName();
    t.base = name.size() >= 5 ? name.left(name.size() - 4) : QString();
    return t;
}

QString saveAsNameProblem(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".nvd"))) {
        return QStringLiteral("拡張子が正しくありません。\r拡張子をnvdに変更して下さい。");
    }
    if (fileName.size() < 5) {
        return QStringLiteral("ファイル名が短すぎます。\r「.nvd」の前に名前を付けて下さい。");
    }
    return {};
}

QString overwriteQuestion(const QString& target) {
    return QStringLiteral("このパス（") + target +
           QStringLiteral(
               "）で保存すると上書保存になります。\r"
               "元のデータはすべて失われますがよろしいですか？");
}

}  // namespace navello
