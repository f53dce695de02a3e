// The program's name and icon for docks, task switchers and window frames.
#include "platform/identity.h"

#include "base/wholefile.h"

#include <QGuiApplication>
#include <QIcon>

namespace navello {

void applyProgramIdentity(const QString& programDir) {
    QGuiApplication::setDesktopFileName(QStringLiteral("navello"));
    const QIcon own(joinPath(programDir, QStringLiteral("navello.png")));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("navello"), own));
}

}  // namespace navello
