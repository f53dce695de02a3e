// Saving the route being edited: the read-back check, then the main file and its side files.
#pragma once

#include "routedata/routedata.h"
#include "routedata/routefile.h"

#include <QDate>
#include <QString>

namespace navello {

struct SaveResult {
    bool saved = false;
    QString message;  // why nothing was written, for the user
    // The text was fine but the files could not be written (rather than a
    // text that would not read back the same).
    bool writeFailed = false;
};

// Why the save refuses a text that would read back different, for the user:
// the record and field, and what to do.
QString saveRefusal(const ReadBackDifference& difference);

// Takes the three header box texts, builds the main-file text and writes it
// with every side file to path (the side files to dir + base + suffix). The
// text is read back first: when any field would come back different, nothing
// is written and the message names the record and the field. A failed write
// leaves every file as it was. On success data holds the saved values; on
// failure it is left exactly as it was.
SaveResult SaveFromEditor(RouteData& data, const QString& routeName, const QString& operatorName,
                          const QString& routeInformation, const QDate& today, const QString& path,
                          const QString& dir, const QString& base);

}  // namespace navello
