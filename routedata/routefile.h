// Reading and writing route data files: the main ".nvd" file and its side files.
#pragma once

#include "base/textfile.h"
#include "routedata/keysearch.h"
#include "routedata/routedata.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace navello {

// Where a route file lives: the current-file values of RouteData.
struct RouteFileLocation {
    QString path;
    QString dir;   // ends in a separator
    QString base;  // file name less its last four characters

    static RouteFileLocation fromPath(const QString& path);
};

// Whether a missing side file is created empty as it is read (the program's
// windows; the thousands of a large route's first open are created by a
// worker just after), only read as empty (tools that must not touch the
// directory), or not looked at at all (a text read back to check it: every
// side file reads as empty).
enum class SideFiles { CreateMissing, ReadOnly, Ignored };

// How keys are found: by default the index, linear in the file size; tests
// and benchmarks give the reference search instead.
using KeyFinderFactory =
    std::function<std::unique_ptr<KeyFinder>(const QString& text, const KeyLimits& limits)>;

// Fails with the file at fault (the route file or a side file), the key at
// which the route file was refused, if any, and what is wrong.
struct RouteReadResult : Outcome {
    // The text of the message box that reports a refusal.
    QString message() const;
};

// Checks the extension, reads the main file into target.fileText and the
// header values, counts and MAX_SCHD, and the ".swi" side file (located by
// target's current-file values). A damaged count refuses the file.
RouteReadResult ReadRouteHeader(const QString& path, RouteData& target,
                                SideFiles sideFiles = SideFiles::CreateMissing);

// The header step on a text already in target.fileText: the header values,
// the counts and MAX_SCHD, and the ".swi" side file.
RouteReadResult readRouteHeaderText(RouteData& target, SideFiles sideFiles);

// Fills every table of data from data.fileText and the side files, in the
// order route points, ports, locations, seaways, sightseeing points, company,
// ships, schedules. Must follow an accepted ReadRouteHeader. A missing record
// or a record line with too few fields refuses the file.
RouteReadResult ReadRouteFile(RouteData& data, SideFiles sideFiles = SideFiles::CreateMissing,
                              const KeyFinderFactory& finder = {});

// A large route's missing side files are created by a worker after the
// reading: this waits until they all exist.
void waitForSideFileCreation();

// Reads the whole route at path into data, replacing it, with the current-file
// values set from the path. On refusal data is left exactly as it was.
RouteReadResult openRouteFile(const QString& path, RouteData& data,
                              SideFiles sideFiles = SideFiles::CreateMissing,
                              const KeyFinderFactory& finder = {});

// Builds the whole main-file text into data.fileText, with the route name,
// operator and route information given (stored into LINED, LTDD and
// routeInfoText) and "DATTD=" the date of saving.
void BuildRouteFileText(RouteData& data, const QString& routeName, const QString& operatorName,
                        const QString& routeInformation, const QDate& today);

// Where a built text would be read back differently from the data: the
// record key (or header key) and the field.
struct ReadBackDifference {
    QString key;
    QString field;   // empty when the reader would refuse the text
    QString reason;  // the reader's reason for refusing it
    // When the field holds a character the code page cannot write as it is,
    // the sentence that names the character.
    QString unsavable;
};

// Reads data.fileText back as it would be written (through the code page) and
// as the reader would, and compares every header value, count and main-file
// field with data; then every side-file text must come back through the code
// page as it is (its record key and the side field, "routeInfoText" for the
// route information). Nothing when they all agree.
std::optional<ReadBackDifference> readBackDifference(const RouteData& data);

// Writes fileText to path and the side files to dir + base + suffix, each
// replaced whole with nothing added. Everything is encoded first, so a text
// that Shift-JIS cannot hold stops the save before any file is touched; the
// first file that cannot be written stops it there, and every file is
// replaced safely, never left half-written.
WriteResult WriteRouteFiles(const RouteData& data, const QString& path, const QString& dir,
                            const QString& base, const FileStepHook& hook = {});

}  // namespace navello
