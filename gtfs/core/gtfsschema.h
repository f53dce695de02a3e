// The feed's files and their columns, told once: the export writes its header
// rows and its rows' fields in this order, the import finds its fields by these
// columns and refuses a file without a required one.
#pragma once

#include "base/csv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <span>
#include <string_view>

namespace navello::gtfs {

// Whether a file or a column must be there, as the GTFS reference has it
// ("Recommended" counts as optional). navello_timing_points.txt is our own:
// a row is a route point only with its trip, sequence, point and route code.
enum class Presence { Required, Conditional, Optional };

// Who uses a column: both sides, the export only, or the import only (a
// column other feeds give that the export has nothing for).
enum class Use { Both, Written, Read };

struct Column {
    const char* name;
    Presence presence;
    Use use = Use::Both;
    constexpr bool written() const { return use != Use::Read; }
    constexpr bool read() const { return use != Use::Written; }
};

struct File {
    const char* name;
    Presence presence;
    std::span<const Column* const> columns;  // in the order the export writes them
};

constexpr Presence kRequired = Presence::Required;
constexpr Presence kConditional = Presence::Conditional;
constexpr Presence kOptional = Presence::Optional;

// A line a file: its columns as constants for the code to name, the list of
// them in the order the export writes them (the import's own at the end), and
// the file. One line each, so that the table reads as one.
// clang-format off
namespace agency { inline constexpr Column agencyId{"agency_id", kConditional}, agencyName{"agency_name", kRequired}, agencyUrl{"agency_url", kRequired}, agencyTimezone{"agency_timezone", kRequired, Use::Written}, agencyLang{"agency_lang", kOptional, Use::Written}; inline constexpr const Column* kColumns[] = {&agencyId, &agencyName, &agencyUrl, &agencyTimezone, &agencyLang}; }
inline constexpr File kAgency{"agency.txt", kRequired, agency::kColumns};
namespace routes { inline constexpr Column routeId{"route_id", kRequired}, agencyId{"agency_id", kConditional}, routeShortName{"route_short_name", kConditional}, routeLongName{"route_long_name", kConditional}, routeType{"route_type", kRequired}; inline constexpr const Column* kColumns[] = {&routeId, &agencyId, &routeShortName, &routeLongName, &routeType}; }
inline constexpr File kRoutes{"routes.txt", kRequired, routes::kColumns};
namespace trips { inline constexpr Column routeId{"route_id", kRequired}, serviceId{"service_id", kRequired}, tripId{"trip_id", kRequired}, tripHeadsign{"trip_headsign", kOptional}, tripShortName{"trip_short_name", kOptional}, blockId{"block_id", kOptional}, shapeId{"shape_id", kConditional}, directionId{"direction_id", kOptional, Use::Written}; inline constexpr const Column* kColumns[] = {&routeId, &serviceId, &tripId, &tripHeadsign, &tripShortName, &blockId, &shapeId, &directionId}; }
inline constexpr File kTrips{"trips.txt", kRequired, trips::kColumns};
namespace stopTimes { inline constexpr Column tripId{"trip_id", kRequired}, arrivalTime{"arrival_time", kConditional}, departureTime{"departure_time", kConditional}, stopId{"stop_id", kConditional}, stopSequence{"stop_sequence", kRequired}, pickupType{"pickup_type", kOptional}, dropOffType{"drop_off_type", kOptional, Use::Written}, timepoint{"timepoint", kOptional, Use::Written}, shapeDistTraveled{"shape_dist_traveled", kOptional, Use::Read}; inline constexpr const Column* kColumns[] = {&tripId, &arrivalTime, &departureTime, &stopId, &stopSequence, &pickupType, &dropOffType, &timepoint, &shapeDistTraveled}; }
inline constexpr File kStopTimes{"stop_times.txt", kRequired, stopTimes::kColumns};
// Required unless the feed's stops are all zones of demand-responsive service.
namespace stops { inline constexpr Column stopId{"stop_id", kRequired}, stopName{"stop_name", kConditional}, stopLat{"stop_lat", kConditional}, stopLon{"stop_lon", kConditional}; inline constexpr const Column* kColumns[] = {&stopId, &stopName, &stopLat, &stopLon}; }
inline constexpr File kStops{"stops.txt", kConditional, stops::kColumns};
// Either calendar.txt or calendar_dates.txt, or both. The weekdays Monday first, as QDate counts them.
namespace calendar { inline constexpr Column serviceId{"service_id", kRequired}, monday{"monday", kRequired}, tuesday{"tuesday", kRequired}, wednesday{"wednesday", kRequired}, thursday{"thursday", kRequired}, friday{"friday", kRequired}, saturday{"saturday", kRequired}, sunday{"sunday", kRequired}, startDate{"start_date", kRequired}, endDate{"end_date", kRequired}; inline constexpr const Column* kWeekdays[] = {&monday, &tuesday, &wednesday, &thursday, &friday, &saturday, &sunday}; inline constexpr const Column* kColumns[] = {&serviceId, &monday, &tuesday, &wednesday, &thursday, &friday, &saturday, &sunday, &startDate, &endDate}; }
inline constexpr File kCalendar{"calendar.txt", kConditional, calendar::kColumns};
namespace calendarDates { inline constexpr Column serviceId{"service_id", kRequired}, date{"date", kRequired}, exceptionType{"exception_type", kRequired}; inline constexpr const Column* kColumns[] = {&serviceId, &date, &exceptionType}; }
inline constexpr File kCalendarDates{"calendar_dates.txt", kConditional, calendarDates::kColumns};
namespace shapes { inline constexpr Column shapeId{"shape_id", kRequired}, shapePtLat{"shape_pt_lat", kRequired}, shapePtLon{"shape_pt_lon", kRequired}, shapePtSequence{"shape_pt_sequence", kRequired}; inline constexpr const Column* kColumns[] = {&shapeId, &shapePtLat, &shapePtLon, &shapePtSequence}; }
inline constexpr File kShapes{"shapes.txt", kOptional, shapes::kColumns};
// Required when the feed has translations.txt.
namespace feedInfo { inline constexpr Column feedPublisherName{"feed_publisher_name", kRequired}, feedPublisherUrl{"feed_publisher_url", kRequired, Use::Written}, feedLang{"feed_lang", kRequired, Use::Written}, feedStartDate{"feed_start_date", kOptional, Use::Written}, feedEndDate{"feed_end_date", kOptional, Use::Written}, feedVersion{"feed_version", kOptional}, feedContactUrl{"feed_contact_url", kOptional, Use::Written}; inline constexpr const Column* kColumns[] = {&feedPublisherName, &feedPublisherUrl, &feedLang, &feedStartDate, &feedEndDate, &feedVersion, &feedContactUrl}; }
inline constexpr File kFeedInfo{"feed_info.txt", kConditional, feedInfo::kColumns};
namespace translations { inline constexpr Column tableName{"table_name", kRequired}, fieldName{"field_name", kRequired}, language{"language", kRequired}, translation{"translation", kRequired}, recordId{"record_id", kConditional}, fieldValue{"field_value", kConditional, Use::Read}; inline constexpr const Column* kColumns[] = {&tableName, &fieldName, &language, &translation, &recordId, &fieldValue}; }
inline constexpr File kTranslations{"translations.txt", kOptional, translations::kColumns};
// Every route point of a trip, which GTFS consumers ignore: the import makes the route points again from it rather than from the stop times.
namespace timingPoints { inline constexpr Column tripId{"trip_id", kRequired}, sequence{"sequence", kRequired}, routePoint{"route_point", kOptional, Use::Written}, pointCode{"point_code", kRequired}, routeCode{"route_code", kRequired}, arrivalTime{"arrival_time", kConditional}, boardingTime{"boarding_time", kConditional}, departureTime{"departure_time", kConditional}, pointName{"point_name", kConditional}, pointLat{"point_lat", kConditional}, pointLon{"point_lon", kConditional}; inline constexpr const Column* kColumns[] = {&tripId, &sequence, &routePoint, &pointCode, &routeCode, &arrivalTime, &boardingTime, &departureTime, &pointName, &pointLat, &pointLon}; }
inline constexpr File kTimingPoints{"navello_timing_points.txt", kOptional, timingPoints::kColumns};
// Only whether the feed has it: its trips are not read.
inline constexpr File kFrequencies{"frequencies.txt", kOptional, {}};
// clang-format on

// Every file either side knows, in the order the export lists them.
inline constexpr const File* kFiles[] = {
    &kAgency,        &kStops,  &kRoutes,   &kTrips,        &kStopTimes,    &kCalendar,
    &kCalendarDates, &kShapes, &kFeedInfo, &kTranslations, &kTimingPoints, &kFrequencies};

// How many fields the export writes to a row of the file.
constexpr std::size_t writtenCount(const File& f) {
    std::size_t n = 0;
    for (const Column* c : f.columns) {
        n += c->written() ? 1 : 0;
    }
    return n;
}

// The column's place in a row the export writes of the file; -1 when it writes none.
constexpr qsizetype writtenIndex(const File& f, const Column& column) {
    qsizetype n = 0;
    for (const Column* c : f.columns) {
        // By name: a sanitizer's build cannot compare two objects' addresses here.
        if (std::string_view(c->name) == column.name) {
            return c->written() ? n : -1;
        }
        n += c->written() ? 1 : 0;
    }
    return -1;
}

// One CSV line: a field quoted when it holds a comma, a quote or a line break.
QByteArray csvLine(const QStringList& fields);

// The file as translations.txt names a table: its name without ".txt".
QString tableName(const File& f);

// The file's header row as the export writes it: its written columns' names.
QByteArray headerRow(const File& f);

// The file's required columns that the import reads and the reader's header lacks.
QStringList missingColumns(const File& f, const CsvReader& reader);

// The file's text as the export writes it: its header row, then rows of one
// field a written column, in the table's order; a row of another count does
// not compile.
template <const File& F>
class FileText {
public:
    template <typename... Fields>
    void add(const Fields&... fields) {
        static_assert(sizeof...(Fields) == writtenCount(F), "one field a written column");
        text_ += csvLine({QString(fields)...});
    }
    QString name() const { return QString::fromLatin1(F.name); }
    const QByteArray& text() const { return text_; }

private:
    QByteArray text_ = headerRow(F);
};

}  // namespace navello::gtfs
