// Detached program start.
#include "platform/core/launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace navello {

bool startProgram(const QString& program, const QStringList& arguments) {
    // An empty path would make QProcess search PATH for nothing in particular.
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

}  // namespace navello
