// The installer's own temporary directory: always a new one, so that removing it never removes
// anything of the user's.
#pragma once

#include <QString>

#include <optional>

namespace navello {

class Dialogs;

// Tries "nav_temp" and "temp_nav" in the system's temporary directory, then
// the same two in the installer's directory. A candidate that exists is
// passed over; any other failure to create one ends the search with it. When
// all four exist the user is asked for a new name until one is created, or
// gives up (nothing: the failure is reported and the installer ends).
std::optional<QString> createTemporaryDirectory(const QString& systemTemp, const QString& sourceDir,
                                                Dialogs& dialogs);

// Removes the directory if it is empty; never anything inside it.
void removeTemporaryDirectory(const QString& dir);

}  // namespace navello
