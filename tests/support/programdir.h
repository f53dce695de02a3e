// A temporary program directory holding distribution files from the build.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>

namespace navello::testing {

class ProgramDir {
public:
    // The preferences, the title picture and the board picture unless told otherwise.
    ProgramDir();
    explicit ProgramDir(std::initializer_list<const char*> files);

    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }
    // Copies one more distribution file in; false when it cannot be copied.
    bool add(const char* name) const;

    QTemporaryDir dir;
};

// Waits up to ten seconds for the file a started record_arguments program
// writes, and gives its lines: the arguments it got. With remove, the file is
// deleted afterwards so the next start can be awaited the same way.
QStringList waitForRecordedArguments(const QString& path, bool remove = false);

}  // namespace navello::testing
