// Readable GoogleTest output for the program's records: a failed comparison shows fields, not
// bytes.
#include "monitor/core/shiptrack.h"
#include "routedata/routejson.h"
#include "settings/core/preferences.h"

#include <QJsonDocument>

#include <ostream>

namespace navello {
namespace {

// Writes a failed comparison's values as named fields. GoogleTest finds a PrintTo by
// argument-dependent lookup, so the overloads stand in namespace navello itself, while their
// helpers stay in the unnamed one. A RouteData goes out as indented JSON under a line with its
// path, a Preferences as its own settings text, and a ShipTrack field by field through the
// helpers, which put one labelled line on the stream per call. A track field that is not listed
// does not show, so a new one needs its line here too.
void text(std::ostream* os, const char* name, const QString& value) {
    *os << "  " << name << ": \"" << value.toStdString() << "\"\n";
}

// Takes whatever the stream can write. Unless the stream is set otherwise, a bool shows as 1 or 0
// and a floating-point value has six significant digits: 45123.456789 shows as 45123.5, so two
// values can differ and still print alike.
template <typename Number>
void number(std::ostream* os, const char* name, Number value) {
    *os << "  " << name << ": " << value << "\n";
}

// Keeps an unset value apart from an empty text: the first prints (none) without quotes, the
// second prints "".
void optionalText(std::ostream* os, const char* name, const std::optional<QString>& value) {
    if (value) {
        text(os, name, *value);
    } else {
        *os << "  " << name << ": (none)\n";
    }
}

}  // namespace

// The file text is given by its length alone, so two texts of equal length look the same here even
// when they differ.
void PrintTo(const RouteData& d, std::ostream* os) {
    *os << "RouteData " << d.routeFilePath.toStdString() << " (" << d.fileText.size()
        << " characters of file text)\n"
        << QJsonDocument(routeToJson(d)).toJson(QJsonDocument::Indented).toStdString();
}

void PrintTo(const Preferences& p, std::ostream* os) {
    *os << "Preferences\n";
    // The settings text is cut at its carriage returns and each piece ends in a newline instead,
    // since a bare carriage return would make a terminal draw the lines over one another. Blank
    // lines are dropped.
    for (const QString& line :
         BuildPreferenceText(p).split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        *os << "  " << line.toStdString() << "\n";
    }
}

void PrintTo(const ShipTrack& t, std::ostream* os) {
    *os << "ShipTrack\n";
// The label is made from the field's own name, so the two cannot drift apart:
// NAVELLO_NUMBER(ShipX) becomes number(os, "ShipX", t.ShipX); with the semicolon included. Both
// macros rely on the local names os and t, and are undefined again after the list.
#define NAVELLO_TEXT(f) text(os, #f, t.f);
#define NAVELLO_NUMBER(f) number(os, #f, t.f);
    NAVELLO_NUMBER(SchedId)
    NAVELLO_NUMBER(ExactSchedStDaytime)
    NAVELLO_NUMBER(ExactSchedEndDaytime)
    NAVELLO_TEXT(ExactSchedStDate)
    NAVELLO_TEXT(ExactSchedStTime)
    NAVELLO_TEXT(ExactSchedEndDate)
    NAVELLO_TEXT(ExactSchedEndTime)
    NAVELLO_TEXT(ExactSchtype)
    NAVELLO_TEXT(ExactSchedule)
    NAVELLO_TEXT(ExactSch_bikom)
    NAVELLO_NUMBER(ExactSchedStTimeOfDay)
    NAVELLO_NUMBER(ScheduleRouteCount)
    text(os, "ScheduleRoutes", t.ScheduleRoutes.join(QLatin1Char(' ')));
    NAVELLO_TEXT(Exactschmode)
    NAVELLO_NUMBER(ExactDW)
    NAVELLO_NUMBER(Exactdvdnom)
    NAVELLO_NUMBER(ExactModNom)
    NAVELLO_NUMBER(BaseDayTime)
    NAVELLO_TEXT(FirstWaypointRoute)
    NAVELLO_TEXT(LastWaypointRoute)
    NAVELLO_TEXT(FirstDeparturePortRoute)
    NAVELLO_TEXT(LastArrivalPortRoute)
    NAVELLO_NUMBER(BestPastTime)
    NAVELLO_NUMBER(BestNextTime)
    NAVELLO_NUMBER(BestPastPortTime)
    NAVELLO_NUMBER(BestNextPortTime)
    NAVELLO_TEXT(PastSearchWanted)
    NAVELLO_TEXT(NextSearchWanted)
    NAVELLO_TEXT(PastRoute)
    NAVELLO_TEXT(PastRcode)
    NAVELLO_TEXT(PastRlorpm)
    NAVELLO_TEXT(PastLpDtl)
    NAVELLO_TEXT(PastRbikom)
    NAVELLO_NUMBER(Pastdaytime)
    NAVELLO_TEXT(NextRoute)
    NAVELLO_TEXT(NextRcode)
    NAVELLO_TEXT(NextRlorpm)
    NAVELLO_TEXT(NextLpDtl)
    NAVELLO_TEXT(NextRbikom)
    NAVELLO_NUMBER(Nextdaytime)
    NAVELLO_TEXT(PastPortRoute)
    NAVELLO_TEXT(PastPortbiko)
    NAVELLO_NUMBER(PastPortdaytime)
    NAVELLO_TEXT(NextPortRoute)
    NAVELLO_TEXT(NextPortbiko)
    NAVELLO_NUMBER(NextPortdaytime)
    NAVELLO_TEXT(RouteChkST)
    NAVELLO_TEXT(RouteChkEND)
    NAVELLO_TEXT(TRY2_Need)
    NAVELLO_TEXT(TRY2_Which)
    NAVELLO_NUMBER(ProbeTime)
    NAVELLO_NUMBER(TRY2_SchedId)
    NAVELLO_NUMBER(TRY2_ExactSchedStDaytime)
    NAVELLO_NUMBER(TRY2_ExactSchedEndDaytime)
    NAVELLO_TEXT(TRY2_ExactSchtype)
    NAVELLO_TEXT(TRY2_ExactSchedule)
    NAVELLO_TEXT(TRY2_ExactSch_bikom)
    NAVELLO_NUMBER(TRY2_ExactSchedStTimeOfDay)
    NAVELLO_TEXT(Pastlocname)
    NAVELLO_TEXT(PastLocEnglish)
    NAVELLO_TEXT(PastLocX)
    NAVELLO_TEXT(PastLocY)
    NAVELLO_TEXT(PastLocNs)
    NAVELLO_TEXT(PastLocEW)
    NAVELLO_TEXT(PastLocinfo)
    NAVELLO_TEXT(NextLocname)
    NAVELLO_TEXT(NextLocEnglish)
    NAVELLO_TEXT(NextLocX)
    NAVELLO_TEXT(NextLocY)
    NAVELLO_TEXT(NextLocNs)
    NAVELLO_TEXT(NextLocEW)
    NAVELLO_TEXT(NextLocinfo)
    NAVELLO_TEXT(PastPortName)
    NAVELLO_TEXT(PastPortEnglish)
    NAVELLO_TEXT(PastPortNS)
    NAVELLO_TEXT(PastPortEW)
    NAVELLO_TEXT(NextPortName)
    NAVELLO_TEXT(NextPortEnglish)
    NAVELLO_TEXT(NextPortNS)
    NAVELLO_TEXT(NextPortEW)
    NAVELLO_NUMBER(ShipX)
    NAVELLO_NUMBER(ShipY)
    NAVELLO_NUMBER(ShipLat)
    NAVELLO_NUMBER(ShipLon)
    NAVELLO_NUMBER(CourseDX)
    NAVELLO_NUMBER(CourseDY)
    NAVELLO_NUMBER(placed)
    NAVELLO_TEXT(positionText)
    NAVELLO_TEXT(skipped)
#undef NAVELLO_TEXT
#undef NAVELLO_NUMBER
    optionalText(os, "courseText", t.courseText);
    optionalText(os, "portsText", t.portsText);
}

}  // namespace navello
