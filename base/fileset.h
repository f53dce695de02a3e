// Replacing a set of files in one folder as one change: all of it or none of it, even
// when the program is killed half-way.
#pragma once

#include "base/outcome.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace navello {

struct FileWrite {
    QString path;
    QByteArray bytes;
    bool remove = false;  // the file is removed as part of the set, when it is there
};

// What the files are like after a write that did not succeed.
enum class FilesState {
    Unchanged,    // nothing was touched
    Restored,     // some files had been replaced; the old ones are back in place
    Interrupted,  // the old files could not all be put back: the next open or save does it
};

// Fails with the file that could not be written (or the save's journal) and the system's reason.
struct WriteResult : Outcome {
    FilesState state = FilesState::Unchanged;

    static WriteResult failed(const QString& path, const QString& why,
                              FilesState state = FilesState::Unchanged);
    // One sentence for the user on what the files hold now.
    QString stateText() const;
};

// The steps of a replacement that touch the disk, for tests that make one of
// them fail or stop the program dead at it.
enum class FileStep { Write, Sync, Link, Rename, Remove };
enum class StepOutcome { Proceed, Fail, Stop };
using FileStepHook = std::function<StepOutcome(FileStep, const QString& path)>;

// Replaces a set of files that stand in one folder. Files whose content is
// already what would be written are left alone. Files marked for removal go
// with the same change (kept under a second name until it is committed); one
// that is not there, not a regular file, or not ours to remove is left. A file that cannot be
// replaced (read-only, another user's in a shared sticky folder, not a
// regular file) is refused before anything is written. A journal beside the
// first file names every temporary and every kept old file; then the
// temporaries are written and synced, and renamed into place, the first file
// (the main one) last. A failure during the renames puts the old files back.
// A set left unfinished by a killed program is finished or undone by
// recoverInterruptedWrite, which this calls first.
WriteResult writeFilesTogether(const std::vector<FileWrite>& files, const FileStepHook& hook = {});

// Finishes (when every file had been put in place) or undoes (otherwise) a
// replacement of the set whose first file is firstPath that was cut short,
// and removes what it left. Succeeds when there was nothing to do or it was
// done; else fails with the journal and why the set is still unfinished.
// While the program that wrote the journal still runs, its set is left to it:
// the answer says so, and stillWriting (when given) is set.
Outcome recoverInterruptedWrite(const QString& firstPath, const FileStepHook& hook = {},
                                bool* stillWriting = nullptr);

// Writes all the bytes to an open descriptor: 0, or the error number.
int writeBytes(int fd, const QByteArray& bytes);

// The system's reason for an error number, in Japanese for the common ones.
QString systemErrorText(int error);

}  // namespace navello
