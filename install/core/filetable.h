// The installer's file table: what the distribution set holds and where each file goes.
#pragma once

#include <QString>
#include <QVector>

namespace navello {

inline constexpr int kProgramSlots = 60;
inline constexpr int kSystemSlots = 5;
inline constexpr int kAllSlots = kProgramSlots + kSystemSlots;  // the progress figure's total

struct FileSlot {
    int number = 0;       // 1..60 for program slots, 1..5 for system slots
    bool system = false;  // installed into the Windows directory's "system" subdirectory
    QString source;       // the name in the distribution set
    QString destination;  // the name the installed program reads
};

// The filled slots in slot order: the program slots, then the system slots.
// Destination names are the exact names the program opens on a file system
// that tells case apart ("navello.ex_" becomes "navello").
QVector<FileSlot> fileTable();

// The sample route's files, copied after the table into "sample/": every
// regular file of the source's sample folder, by name.
QStringList sampleFiles(const QString& sourceDir);

}  // namespace navello
