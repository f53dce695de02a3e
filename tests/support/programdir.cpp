// Program directory fixture and the wait for recorded arguments.
#include "tests/support/programdir.h"

#include "base/wholefile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace navello::testing {

// Fills a temporary folder with copies from the build's program directory, and collects the
// arguments a started program wrote to a file, polling until that file appears or the time is up.
ProgramDir::ProgramDir() : ProgramDir({"NAVELLO.INI", "sunset.bmp", "woodboad.bmp"}) {}

ProgramDir::ProgramDir(std::initializer_list<const char*> files) {
    for (const char* name : files) {
        add(name);
    }
}

bool ProgramDir::add(const char* name) const {
    const QString file = QString::fromLatin1(name);
    // QFile::copy does not overwrite, so adding the same name twice gives false and leaves the
    // first copy in place.
    return QFile::copy(QStringLiteral(NAVELLO_PROGRAM_DIR "/") + file, dir.filePath(file));
}

QStringList waitForRecordedArguments(const QString& path, bool remove) {
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    // Blank lines are skipped, so an empty argument leaves no entry: "a", "", "b" comes back as
    // two lines.
    const QStringList lines =
        QString::fromUtf8(readWholeFile(path).bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (remove) {
        QFile::remove(path);
    }
    return lines;
}

}  // namespace navello::testing
