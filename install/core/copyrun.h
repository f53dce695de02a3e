// The installer's copy run: the file table copied where it is newer, the rest listed.
#pragma once

#include "base/instant.h"

#include <QString>

#include <functional>

namespace navello {

class Dialogs;

struct InstallPlaces {
    QString sourceDir;   // the installer's own directory
    QString installDir;  // where the program goes
    QString windowsDir;  // its "system" subdirectory takes the system files
};

struct CopyRunResult {
    bool finished = false;  // false when a missing file ended the installer or the user went back
    // The wizard page to return to when the user declined a destination
    // before anything was written (2 the installation directory, 3 the
    // Windows directory); 0 otherwise.
    int backToPage = 0;
    int skipped = 0;
    int failed = 0;    // files that could not be installed
    QString skipList;  // the skipped-files text; the window puts the count in front
};

// The guide box's text just before a copy: what is copied where, and at
// column 70 the share of the table reached by the copy before this one.
QString progressText(const QString& destinationDir, const QString& sourceName, int position);
// The share of the 65 slots as the progress text writes it: "" for 0, else a whole number.
int progressPercent(int position);

// The skip list's first three lines, and the line of one skipped file
// (columns 18 and 40, the default date and time form).
QString skipListHeader();
QString skipListLine(const QString& destinationName, Instant source, Instant installed);

struct CopyFileResult {
    QString error;              // the system's reason; empty on success
    bool sourceFailed = false;  // the distribution's file could not be read
    bool ok() const { return error.isEmpty(); }
};

// Copies one file into an open folder: written under a temporary name there
// and renamed over the destination name only when complete, with the
// source's modification time and normal permissions (the run bit kept). A
// link in the destination's place is replaced itself, never written through,
// and the folder is the one opened, whatever its path names by now.
CopyFileResult copyFileSafely(const QString& from, int folder, const QString& name);

// The whole run. Progress is told before each copy (the guide text and the
// percentage) and should let the window repaint. The user's answers come
// through the message interface. The installation directory is asked about
// before anything is written: when it exists (go on or choose another), when
// folders above it are missing (make them or choose another), and when it is
// a link (install into the real folder it names, shown, or choose another);
// the Windows directory too when it is a link. Each folder is opened once
// and every file made relative to it.
CopyRunResult runCopy(const InstallPlaces& places, Dialogs& dialogs,
                      const std::function<void(const QString& text, int percent)>& progress);

}  // namespace navello
