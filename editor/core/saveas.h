// The save route file window's decisions: the target of a name, and names that cannot be saved.
#pragma once

#include <QString>

namespace navello {

struct SaveAsTarget {
    QString path;
    QString dir;   // the main file's directory, with its separator: the side files go there
    QString base;  // the file name less its last four characters
};

// The path box (a directory) joined with the file name box.
SaveAsTarget saveAsTarget(const QString& pathBox, const QString& fileName);

// Why a file name cannot be saved, empty when it can: a name with no room
// for a base name before ".nvd", or one that does not end in ".nvd", which the
// program could never open again.
QString saveAsNameProblem(const QString& fileName);

// The question before an existing file is replaced.
QString overwriteQuestion(const QString& target);

}  // namespace navello
