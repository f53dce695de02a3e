// The in-memory copy of one route data file: header values, counts and record tables.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace navello {

// Every field holds the file's text exactly, untrimmed and unconverted; only
// the counts and MAX_SCHD are numbers. Tables hold entries 1..count, entry 0
// allocated and never used. Chart coordinates x/y are twips from the chart's
// top-left corner; longitude comes before latitude, east and north positive.

// A named point of the chart: the fields of ports and locations, in file order.
struct ChartPoint {
    QString key;  // "PO" + n for a port, "LO" + n for a location
    QString code;
    QString name;
    QString x;
    QString y;
    QString longitude;
    QString latitude;
    QString englishName;
    QString remarks;  // side file ".p" + n or ".l" + n
    bool operator==(const ChartPoint&) const = default;
};

struct Port : ChartPoint {
    bool operator==(const Port&) const = default;
};

// A named point of the chart other than a port.
struct Location : ChartPoint {
    bool operator==(const Location&) const = default;
};

struct RoutePoint {
    QString key;        // "RO" + n
    QString pointCode;  // code of a Port or Location
    QString routeCode;  // "AP", "IO" or "IAO"
    QString arrivalDay;
    QString arrivalTime;
    QString boardingDay;
    QString boardingTime;
    QString departureDay;
    QString departureTime;
    QString remarks;
    bool operator==(const RoutePoint&) const = default;
};

struct Seaway {
    QString key;  // "SW" + n
    QString code;
    QString fromCode;
    QString toCode;
    QString lineStyle;  // "0" transparent .. "5" dash-dot-dot
    bool operator==(const Seaway&) const = default;
};

// Note the field order: names before coordinates, unlike Port and Location.
struct SightseeingPoint {
    QString key;  // "GH" + n
    QString code;
    QString name;
    QString englishName;
    QString x;
    QString y;
    QString longitude;
    QString latitude;
    QString guideText;  // side file ".g" + n
    bool operator==(const SightseeingPoint&) const = default;
};

struct Ship {
    QString key;  // "SH" + n
    QString code;
    QString name;
    QString englishName;
    QString grossTonnage;
    QString length;
    QString breadth;
    QString builder;
    QString yearCompleted;
    QString imageFile;
    QString remarks;  // side file ".s" + n
    bool operator==(const Ship&) const = default;
};

struct ScheduleEntry {
    QString key;  // "S" + ship + "D" + entry
    QString startDate;
    QString startTime;
    QString endDate;
    QString endTime;
    QString mode;       // "DAILY", "MON".."SUN", "MOD2_0".."MOD7_6"
    QString routeList;  // route point keys, each followed by "_"
    QString remarks;
    bool operator==(const ScheduleEntry&) const = default;
};

struct CompanyInfo {
    QString key;  // "CPI1"
    QString name;
    QString englishName;
    QString information;  // side file ".cpi"
    bool operator==(const CompanyInfo&) const = default;
};

struct RouteData {
    // Header values, named by their keys in the file.
    QString LINED;
    QString LTDD;
    QString DATTD;
    QString MAPPATH;
    QString INFOBOADLOCATE;
    QString PL_Lang;
    QString PL_Design;
    QString P_BkColor;
    QString P_FrColor;
    QString P_YOKO;
    QString SGL_Lang;
    QString SGL_Design;
    QString SG_BkColor;
    QString SG_FrColor;
    QString SG_YOKO;
    QString SeawayColor;

    int MAX_PORT = 0;
    int MAX_LOCATE = 0;
    int MAX_ROUTE = 0;
    int MAX_SEAWAY = 0;
    int MAX_SIGHTSEEING = 0;
    int MAX_SHIP = 0;
    QVector<int> MAX_SCHD{0};  // [1..MAX_SHIP]: entries of each ship's timetable

    QVector<Port> port{Port()};
    QVector<Location> location{Location()};
    QVector<RoutePoint> routePoint{RoutePoint()};
    QVector<Seaway> seaway{Seaway()};
    QVector<SightseeingPoint> sightseeingPoint{SightseeingPoint()};
    QVector<Ship> ship{Ship()};
    // schedule[i][j]: entry j (1..MAX_SCHD[i]) of ship i; each ship's row
    // holds its own entries and the unused entry 0.
    QVector<QVector<ScheduleEntry>> schedule{QVector<ScheduleEntry>{ScheduleEntry()}};
    CompanyInfo companyInfo;

    QString routeInfoText;  // side file ".swi"
    QString fileText;       // the main file as last read or built
    // The IANA time zone the line keeps beside the route (".timezone"); empty
    // when it keeps none and its clock is the computer's.
    QString timeZone;

    // The current file.
    QString routeFilePath;
    QString routeFileDir;   // always ends in a separator
    QString routeFileBase;  // file name less its last four characters

    // The largest element of MAX_SCHD, 0 without ships.
    int maxScheduleEntries() const;

    // Resizes every table to the current counts (entry 0 unused), keeping the
    // entries that fit and adding empty ones; MAX_SCHD is resized to MAX_SHIP.
    void resizeTables();

    bool operator==(const RouteData&) const = default;
};

// The route numbers of a timetable's route list: each number is followed by
// "_" ("12_13_14_" gives 12, 13, 14). The count is the number of "_" after
// the first character; text after the last "_" is not a route.
QStringList splitRouteList(const QString& routeList);

// The route point record a route number of a route list names: a whole
// number without a decimal point, from 1 to MAX_ROUTE; nothing otherwise.
std::optional<int> routeNumber(const QString& route, int maxRoute);

// A day offset of a route point: a whole number without a decimal point.
std::optional<qint64> dayOffset(const QString& day);

// The first port, or location, with the code; 0 when none has it.
int findPort(const RouteData& data, const QString& code);
int findLocation(const RouteData& data, const QString& code);

// The point a code names, looked up as the seaways and the position pass do:
// the locations first, then the ports; nullptr when none has the code.
const ChartPoint* findChartPoint(const RouteData& data, const QString& code);

}  // namespace navello
