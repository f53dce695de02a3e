// How the desktop knows the program: its icon on every window and the desktop entry it belongs to.
#pragma once

#include <QString>

namespace navello {

// The desktop entry "navello" and the window icon: the installed theme's
// "navello" icon, else navello.png in the program directory.
void applyProgramIdentity(const QString& programDir);

}  // namespace navello
