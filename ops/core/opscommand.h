// navroute ops: the verbs that write the operations journal of a route, list it and report
// on it, as plain functions of the words after the route.
#pragma once

#include "ops/core/journal.h"
#include "routedata/routedata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace navello {

class MessageTable;

// The exit statuses, as navroute's other commands give them.
enum class OpsExit {
    Done = 0,
    Refused = 1,     // the record does not fit the route or the journal
    Unusable = 2,    // a usage error, or a journal that cannot be read or is refused
    NotWritten = 3,  // the journal could not be written
};

struct OpsCommandRun {
    OpsExit exit = OpsExit::Done;
    QByteArray out;      // for standard output
    QStringList errors;  // each a line for standard error, without "navroute: "
    bool usage = false;  // the errors are a usage error: the usage lines follow
};

struct OpsCommandContext {
    const RouteData& data;
    const MessageTable& messages;
    QString journal;  // the journal's path
    JournalWriter writer;
    int currentYear = 0;  // for dates written without their year
};

// words: VERB and its arguments (cancel, delay, extra, notice, withdraw, list,
// report), as navroute --help lists them.
OpsCommandRun runOpsCommand(const QStringList& words, const OpsCommandContext& context);

// One record as a line of the list: id, when, who, kind and what it says.
QString recordLine(const OpsRecord& record);

}  // namespace navello
