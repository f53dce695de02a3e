// Starting another program: a program path and an argument list, never a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace navello {

// How long after its start a program that ends with a failure status still
// counts as one that failed to start (a viewer that finds no browser).
constexpr int kEarlyFailureMilliseconds = 5000;

// Starts the program detached, each argument passed as it stands (blanks and
// shell characters included); it outlives this program. Returns false when it
// could not be started. When it ends with a failure status within
// kEarlyFailureMilliseconds, onEarlyFailure runs later on the event loop
// (never while this call blocks) with that status: the exit status, or 128
// plus the signal's number for a program ended by a signal, as a shell shows it.
bool startProgram(const QString& program, const QStringList& arguments,
                  std::function<void(int status)> onEarlyFailure = {});

}  // namespace navello
