// Starting another program: a program path and an argument list, never a shell.
#pragma once

#include <QString>
#include <QStringList>

namespace navello {

// Starts the program detached, each argument passed as it stands (blanks and
// shell characters included). Returns false when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments);

}  // namespace navello
