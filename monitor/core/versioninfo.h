// The texts of the program version box.
#pragma once

#include <QString>

namespace navello {

class MessageTable;

// Built from the main program file in the program directory, or, where it is
// missing (started right after installation), from the distribution copy
// "navello.ex_".
QString buildProgramVersionText(const QString& programDir, const MessageTable& messages);

}  // namespace navello
