// navroute: route data files from the command line (dump, rewrite, check,
// positions, edit, geojson, timetable, ops), for scripts and checks. Never creates
// side files. Exit status: 0 done; 1 a check found problems, or an operation
// or the result of an edit or rewrite was refused; 2 a usage error or an input
// that cannot be read or is refused; 3 the output could not be written. A
// reader that closes the pipe early ends it quietly by SIGPIPE.
#include "base/instant.h"
#include "base/numeric.h"
#include "base/wholefile.h"
#include "base/zip.h"
#include "coast/core/coastchart.h"
#include "editor/core/editoropening.h"
#include "editor/core/editscript.h"
#include "editor/core/gridcolumns.h"
#include "editor/core/newroute.h"
#include "editor/core/saving.h"
#include "gtfs/core/gtfsexport.h"
#include "gtfs/core/gtfsimport.h"
#include "monitor/core/geojson.h"
#include "monitor/core/positionsjson.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/timetable.h"
#include "monitor/core/timetablewarnings.h"
#include "monitor/core/trackpass.h"
#include "ops/core/journal.h"
#include "ops/core/opscommand.h"
#include "platform/core/memory.h"
#include "platform/core/twips.h"
#include "routedata/linezone.h"
#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "routedata/routejson.h"
#include "state/messagetable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace navello;

// The exit statuses, one for each kind of outcome.
enum Exit {
    // main returns these numbers unchanged, so scripts depend on the values and not just on the
    // names. ops passes on the status its own run gives instead of choosing one here.
    kDone = 0,
    kRouteProblem = 1,  // check found problems, an operation or the result was refused
    kUnusable = 2,      // usage error, or an input that cannot be read or is refused
    kNotWritten = 3,    // the output could not be written
};

// Printed to standard error after a usage error and at the head of --help on standard output. A
// new command needs its lines here, at least one row in optionKind's table and a branch in
// runFixedCommand or run.
const char* const kUsage =
    "usage: navroute dump ROUTE.nvd\n"
    "       navroute rewrite IN.nvd OUT.nvd\n"
    "       navroute check ROUTE.nvd\n"
    "       navroute positions ROUTE.nvd [--at \"yyyy/mm/dd H:mm:ss\"] [--timezone ZONE]\n"
    "       navroute geojson ROUTE.nvd [--at \"yyyy/mm/dd H:mm:ss\"] [--timezone ZONE]\n"
    "       navroute timetable ROUTE.nvd SHIPCODE --date yyyy/mm/dd\n"
    "       navroute edit IN.nvd OUT.nvd OPS.txt\n"
    "       navroute new OUT.nvd [--chart CHART.bmp] [--chart-from-coast] [--name NAME]\n"
    "                    [--operator NAME]\n"
    "       navroute gtfs ROUTE.nvd OUTDIR [--from yyyy/mm/dd] [--to yyyy/mm/dd]\n"
    "                     [--timezone ZONE] [--url URL] [--zip] [--with-operations]\n"
    "       navroute fromgtfs FEED OUT.nvd [--route ROUTE_ID[,ROUTE_ID...]|all]\n"
    "                         [--chart CHART.bmp [--ref X,Y,LON,LAT]...]\n"
    "                         [--chart-from-coast [--chart CHART.bmp]]\n"
    "       navroute ops ROUTE.nvd cancel SHIP DATE [--entry KEY] [--from PORTCODE]\n"
    "                    --reason TEXT [--reason-en TEXT] [--cause weather|mechanical|other]\n"
    "       navroute ops ROUTE.nvd delay SHIP DATE MINUTES [--entry KEY] [--from PORTCODE]\n"
    "       navroute ops ROUTE.nvd extra SHIP DATE HH:MM [--like KEY]\n"
    "       navroute ops ROUTE.nvd notice TEXT [--text-en TEXT] [--ship SHIP | --port PORTCODE]\n"
    "                    --from \"yyyy/mm/dd H:mm\" --until \"yyyy/mm/dd H:mm\"\n"
    "       navroute ops ROUTE.nvd withdraw ID\n"
    "       navroute ops ROUTE.nvd list [--date DATE] [--json]\n"
    "       navroute ops ROUTE.nvd report --from DATE --to DATE [--csv]\n"
    "       navroute --help | --version\n";

// The whole help; the manual page is made from it.
const char* const kHelp =
    "\n"
    "Reads, checks and writes NAVELLO route data files (a .nvd main file in Shift-JIS with\n"
    "its side files) from the command line, by the same rules as the program itself.\n"
    "\n"
    "Commands:\n"
    "  dump ROUTE.nvd\n"
    "      Prints the whole route as JSON.\n"
    "  rewrite IN.nvd OUT.nvd\n"
    "      Reads the route and writes it with its side files under a new name, checked\n"
    "      as the editor's save checks it: a result that would read back differently\n"
    "      names the record and field and writes nothing.\n"
    "  check ROUTE.nvd\n"
    "      Prints one line per problem, each starting with the record key, then the\n"
    "      timetable warnings (\"KEY: 注意: ...\"): timetables that run, but not as meant,\n"
    "      and a route that lets no passenger board anywhere (no port call is IAO).\n"
    "      Warnings alone do not fail the check.\n"
    "  positions ROUTE.nvd [--at INSTANT] [--timezone ZONE]\n"
    "      Prints every ship's computed position at the instant (now by default), one\n"
    "      JSON object a line. Instants are ISO 8601 with the local offset; a ship with\n"
    "      no position has null coordinates and a reason. With --timezone, or the zone\n"
    "      kept in ROUTE.timezone beside the route, the instant and the offsets are the\n"
    "      wall-clock time of that zone (an IANA name such as Asia/Tokyo).\n"
    "  geojson ROUTE.nvd [--at INSTANT] [--timezone ZONE]\n"
    "      Prints the ports, locations, seaways, sightseeing points and ships at the\n"
    "      instant as a GeoJSON FeatureCollection; what has no position is a feature\n"
    "      without geometry that says why.\n"
    "  timetable ROUTE.nvd SHIPCODE --date yyyy/mm/dd\n"
    "      Prints the ship's sailings of the day.\n"
    "  edit IN.nvd OUT.nvd OPS.txt\n"
    "      Applies the route editor's operations from a UTF-8 script, one a line (show\n"
    "      TABLE, set ROW COL TEXT, insert ROW, delete ROW, append, answer yes|no), and\n"
    "      writes the result under OUT, which may be IN. Blank lines and lines starting\n"
    "      with # are skipped. show header chooses the route's name, operator, chart,\n"
    "      board corner and route information, show company the operator's record. The\n"
    "      columns are listed under Edit columns below.\n"
    "  gtfs ROUTE.nvd OUTDIR [--from DAY] [--to DAY] [--timezone ZONE] [--url URL] [--zip]\n"
    "      Writes the timetables as a GTFS feed into OUTDIR (and OUTDIR.zip with --zip):\n"
    "      one trip a timetable entry (a route for each order of calls, when the\n"
    "      voyages call in more than one), sailing on the days the monitor sails it from the\n"
    "      DAY of --from to the DAY of --to, each yyyy/mm/dd (by default a year from today\n"
    "      in the line's time zone; it warns when the feed ends within 30 days), trip ids\n"
    "      SHIPCODE_ENTRYKEY as in navello-serve's real-time feed, and the route points'\n"
    "      own times in navello_timing_points.txt. The agency's time zone is the one kept in\n"
    "      ROUTE.timezone beside the route, else Asia/Tokyo, and its URL\n"
    "      https://example.invalid/, unless told. A port without latitude and longitude\n"
    "      stops it (exit 1).\n"
    "      With --with-operations the voyages the journal (ROUTE.ops.jsonl) cancels whole\n"
    "      in those days leave their trips' services on their first days (calendar_dates\n"
    "      removals); a voyage cancelled from a port on still sails and stays, and a\n"
    "      journal that does not read stops it (exit 2).\n"
    "  fromgtfs FEED OUT.nvd [--route ROUTE_ID] [--chart CHART.bmp [--ref X,Y,LON,LAT]...]\n"
    "      Writes a new route from the ferry route of a GTFS feed (a zip archive or a\n"
    "      folder), or from the routes --route names (A,B; all: every ferry route of the\n"
    "      first one's agency; a feed navroute gtfs wrote is read whole unless told):\n"
    "      its stops as ports, its shapes as locations, a ship a block, and each ship's\n"
    "      trips of a day as one voyage, their days as timetable entries.\n"
    "      Chart places come from the --ref points (chart pixels and degrees, two or\n"
    "      more) or else from a projection that fills the chart. --chart-from-coast draws\n"
    "      the chart (1024 x 768 pixels, Mercator) from the coastline around the stops\n"
    "      with gmt, as --chart names it or OUT.bmp, and places the ports on it by\n"
    "      their latitude and longitude; it needs the Debian packages gmt,\n"
    "      gmt-gshhg-high and ghostscript. What could not be said exactly is listed on\n"
    "      stderr. Never writes over an existing file.\n"
    "  new OUT.nvd [--chart CHART.bmp] [--chart-from-coast] [--name NAME] [--operator NAME]\n"
    "      Writes a new route from the template: two ports, a waypoint, a seaway, one\n"
    "      ship and a daily round trip. --chart-from-coast draws the chart from the\n"
    "      coastline around the template's points, as for fromgtfs, as --chart names\n"
    "      it or OUT.bmp. --name is the route's name and --operator its\n"
    "      operator's (the header's and the company record's), by the editor's rules;\n"
    "      without them the template's placeholders stand. Never writes over an\n"
    "      existing file.\n"
    "  ops ROUTE.nvd cancel SHIP DATE [--entry KEY] [--from PORTCODE] --reason TEXT ...\n"
    "      Writes a cancellation of the ship's voyage that starts on DATE (yyyy/mm/dd,\n"
    "      the trip's start_date), named by its timetable entry KEY as the GTFS trip id\n"
    "      SHIPCODE_KEY names it (KEY may be left out when the ship starts one voyage\n"
    "      that day): the whole voyage, or with --from the calls after that port. The\n"
    "      reason is Japanese, --reason-en its English; --cause is weather, mechanical\n"
    "      or other (the default). A voyage that does not start that day, or a port it\n"
    "      does not call at, is refused (exit 1).\n"
    "  ops ROUTE.nvd delay SHIP DATE MINUTES [--entry KEY] [--from PORTCODE]\n"
    "      Writes that the voyage leaves the port (its first call unless told) MINUTES\n"
    "      late, 0 to 1440; the later calls follow with the same delay unless a later\n"
    "      record says otherwise. A longer delay is refused: cancel the voyage instead.\n"
    "  ops ROUTE.nvd extra SHIP DATE HH:MM [--like KEY]\n"
    "      Writes an extra sailing on DATE: the route points of the ship's timetable\n"
    "      entry KEY (left out: the one whose voyage starts that day, or the ship's\n"
    "      only one), its first departure at HH:MM. Withdraw it to call it off.\n"
    "  ops ROUTE.nvd notice TEXT [--text-en TEXT] [--ship SHIP | --port PORTCODE] ...\n"
    "      Writes a notice for the line, a ship or a port, shown from --from until\n"
    "      --until, each \"yyyy/mm/dd H:mm\" in the line's time.\n"
    "  ops ROUTE.nvd withdraw ID\n"
    "      Writes that the record ID is void. Records are never edited or removed.\n"
    "  ops ROUTE.nvd list [--date DATE] [--json]\n"
    "      Prints the journal's records (with --date those of voyages that start on\n"
    "      DATE and the notices shown on it), one a line, withdrawn ones marked; with\n"
    "      --json one JSON object a line, each with its id.\n"
    "  ops ROUTE.nvd report --from DATE --to DATE [--csv]\n"
    "      Prints, for each ship and day with a voyage, the voyages, those sailed, those\n"
    "      cancelled (whole, from a port on, and by cause) and those late (their number,\n"
    "      delays in all and the largest), from the records that stand; CSV with --csv.\n"
    "\n"
    "Operations journal:\n"
    "  ROUTE.ops.jsonl\n"
    "      The journal beside ROUTE.nvd, which the ops commands write: UTF-8, one JSON\n"
    "      object a line, each with its id (1, 2, ...: each larger than the one before),\n"
    "      written (ISO 8601 with the offset), by (the user's name) and kind (cancel,\n"
    "      delay, extra, notice or withdraw) with ship, date (yyyy-mm-dd), entry, port,\n"
    "      text, text_en, cause, minutes, departure (hh:mm), from and until\n"
    "      (yyyy-mm-ddThh:mm, the line's time) or record (the id withdrawn), as the kind\n"
    "      wants. A record is appended as one write of its whole line under a lock on\n"
    "      the file and synced before the command ends. A last line without its line\n"
    "      end (a writer killed while writing) is left out with a warning and cut off by\n"
    "      the next append. A journal is refused whole (exit 2), naming the line, when a\n"
    "      line is not a JSON object, is longer than 64 KiB, has an unknown kind or an id\n"
    "      not larger than the one before, or withdraws what is not there; and when it\n"
    "      holds more than 1,000,000 records or 256 MiB.\n";

// After the edit columns.
const char* const kHelpEnd =
    "\n"
    "Options:\n"
    "  -h, --help\n"
    "      Prints this help and ends.\n"
    "  --version\n"
    "      Prints the version and ends.\n"
    "\n"
    "Exit status:\n"
    "  0\n"
    "      Done.\n"
    "  1\n"
    "      The route has a problem: check found one, or an operation or its result was\n"
    "      refused.\n"
    "  2\n"
    "      A usage error, or an input that cannot be read or is refused.\n"
    "  3\n"
    "      The output could not be written (a full disk, a device that fails).\n"
    "\n"
    "A reader that stops early is no failure: when it closes the pipe, as in\n"
    "navroute positions ROUTE.nvd | head -1, navroute ends at once, quietly, by\n"
    "SIGPIPE, as other tools do (a shell shows the status 141).\n";

// How wide a text stands in a terminal: East Asian wide characters take two
// columns, the half-width katakana one.
int displayWidth(const QString& text) {
    // Counts by UTF-16 unit: from U+2E80 up a unit takes two columns, except U+FF61 to U+FF9F.
    // "船A" is 2 + 1 = 3 columns, though its length is 2. Breaking lines by length instead would
    // let Japanese headings run past the edge.
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        width += u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFF9F) ? 2 : 1;
    }
    return width;
}

// One table's columns as they stand in its grid's headings, each with its
// number, in lines that fit a terminal, and a manual page: indented by eight,
// they stand there as they are.
template <class Column>
std::string columnsEntry(const char* table, std::span<const Column> columns, int first = 0) {
    // The width includes the indent, so 64 columns are left for the text.
    constexpr int kIndent = 8, kWidth = 72;
    QString text = QStringLiteral("  ") + QLatin1String(table) + QLatin1Char('\n');
    QString line;
    for (size_t i = 0; i < columns.size(); ++i) {
        QString heading = QString::fromUtf16(columns[i].heading).trimmed();
        // Some grids split a heading over two rows; both parts are joined by a blank to name one
        // column.
        if (columns[i].second) {
            heading += QLatin1Char(' ') + QString::fromUtf16(columns[i].second).trimmed();
        }
        // The bar belongs to the item before it, so a broken line ends with " |" and the next
        // starts with a number. The last item has none.
        const QString item = QString::number(int(i) + first) + QLatin1Char(' ') + heading +
                             (i + 1 < columns.size() ? QStringLiteral(" |") : QString());
        // The 1 is the blank between items. With 30 columns on the line and an item of 35, 8 + 30
        // + 1 + 35 = 74 is over 72 and the line is ended. An empty line takes its item whatever
        // the width, so an overlong heading stands alone instead of leaving a blank line before
        // it.
        if (!line.isEmpty() && kIndent + displayWidth(line) + 1 + displayWidth(item) > kWidth) {
            text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + item;
    }
    // The loop writes a line out just when the next item does not fit, so the last one is still
    // waiting here.
    text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return text.toStdString();
}

// The columns of each table the edit script shows, from the route editor's
// own column tables, so that the help never drifts from the grids.
std::string editColumnsHelp() {
    // The header is numbered from 1 because it has no key column; the other tables start at 0 with
    // the key. The numbers must agree with the COL that set takes in an edit script.
    return "\n"
           "Edit columns:\n"
           "The columns of set ROW COL, by the table show TABLE chose, as the route editor's\n"
           "grids head them; column 0 is the record's key, which is not set. The header is\n"
           "the boxes above the grid, row 1 only; the ship count is changed by the ships'\n"
           "rows, the board corner is one of LEFTUP, LEFTDOWN, RIGHTUP and RIGHTDOWN.\n" +
           columnsEntry("header", headerColumns(), 1) + columnsEntry("route", routeColumns()) +
           columnsEntry("ports", portColumns()) + columnsEntry("locations", locationColumns()) +
           columnsEntry("seaways", seawayColumns()) + columnsEntry("ships", shipColumns()) +
           columnsEntry("sightseeing", sightseeingColumns()) +
           columnsEntry("company", companyColumns()) +
           columnsEntry("schedule:N", timetableColumns());
}

// One wording for the commands that check a zone, gtfs, positions and geojson; the callers hand it
// to usage().
QString unknownZone(const QString& zone) {
    return QStringLiteral(
               "--timezone wants a time zone this system knows (an IANA name such as "
               "Asia/Tokyo), not \"%1\"")
        .arg(zone);
}

// Tells what was wrong with the command line, then how it is written.
int usage(const QString& why) {
    // Returns the status as well, so a caller can end with "return usage(...)".
    std::fprintf(stderr, "navroute: %s\n", why.toUtf8().constData());
    std::fputs(kUsage, stderr);
    return kUnusable;
}

// How the command takes an option: 2 with a value after it, 1 alone, 0 not at
// all; -1 for a command there is not.
int optionKind(const QString& command, const QString& option) {
    // One row for each pair of command and option. A command is known by having a row at all, so
    // one without options needs its nullptr row, or misfit would call it unknown.
    struct Known {
        const char* command;
        const char* option;  // nullptr: a command without options
        int kind;
    };
    static constexpr Known kKnown[] = {
        {"dump", nullptr, 0},
        {"rewrite", nullptr, 0},
        {"check", nullptr, 0},
        {"edit", nullptr, 0},
        {"positions", "--at", 2},
        {"geojson", "--at", 2},
        {"positions", "--timezone", 2},
        {"geojson", "--timezone", 2},
        {"timetable", "--date", 2},
        {"new", "--chart", 2},
        {"gtfs", "--from", 2},
        {"gtfs", "--to", 2},
        {"gtfs", "--timezone", 2},
        {"gtfs", "--url", 2},
        {"gtfs", "--zip", 1},
        {"gtfs", "--with-operations", 1},
        {"fromgtfs", "--route", 2},
        {"fromgtfs", "--chart", 2},
        {"fromgtfs", "--ref", 2},
        {"new", "--name", 2},
        {"new", "--operator", 2},
        {"new", "--chart-from-coast", 1},
        {"fromgtfs", "--chart-from-coast", 1},
        // ops checks which of these its verb takes.
        {"ops", "--entry", 2},
        {"ops", "--from", 2},
        {"ops", "--to", 2},
        {"ops", "--until", 2},
        {"ops", "--reason", 2},
        {"ops", "--reason-en", 2},
        {"ops", "--cause", 2},
        {"ops", "--like", 2},
        {"ops", "--text-en", 2},
        {"ops", "--ship", 2},
        {"ops", "--port", 2},
        {"ops", "--date", 2},
        {"ops", "--json", 1},
        {"ops", "--csv", 1},
    };
    // Three outcomes: ("gtfs", "--zip") gives 1 from its row, ("gtfs", "--date") gives 0 because
    // the command was met but not the option, and a command without a row leaves -1. An empty
    // option matches no row, which makes it the test for whether a command exists.
    int kind = -1;
    for (const Known& k : kKnown) {
        if (command == QLatin1String(k.command)) {
            kind = 0;
            if (k.option && option == QLatin1String(k.option)) {
                return k.kind;
            }
        }
    }
    return kind;
}

// What is wrong with the words of the command line, named: a command there is
// not, an option the command does not take, an option without its value.
std::optional<QString> misfit(const QStringList& args) {
    // args must not be empty; run has seen to that. It also runs after runInfo, so a help or
    // version word found here has something after it.
    const QString& command = args[0];
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("--version")) {
        return QStringLiteral("%1 stands alone").arg(command);
    }
    // The empty option asks about the command alone: 0 or more for a known one, -1 otherwise.
    if (optionKind(command, QString()) < 0) {
        return (command.startsWith(u'-') ? QStringLiteral("unknown option %1")
                                         : QStringLiteral("unknown command %1"))
            .arg(command);
    }
    for (qsizetype i = 1; i < args.size(); ++i) {
        // A lone "-" and negative numbers are values, not options.
        const QString& word = args[i];
        // An option is a word starting with "--", or a dash and one letter such as "-h". "-5" and
        // "-0.5" pass as values. Other loose words pass too and are left for the command to judge.
        if (!word.startsWith(QLatin1String("--")) &&
            !(word.size() == 2 && word[0] == u'-' && word[1].isLetter())) {
            continue;
        }
        const int kind = optionKind(command, word);
        if (kind == 0) {
            return QStringLiteral("%1 takes no option %2").arg(command, word);
        }
        // The step over the value happens inside the test, so a value that looks like an option,
        // as in --name "--x", is not judged as one. When --from is the last word, i reaches the
        // size and the missing value is named.
        if (kind == 2 && ++i >= args.size()) {
            return QStringLiteral("%1 wants a value after it").arg(word);
        }
    }
    return std::nullopt;
}

// Used by the commands that just read a route and by rewrite; edit has its own reader. The reason
// for a failure is printed here, so callers return kUnusable without another message.
bool read(const QString& path, RouteData& data) {
    const RouteReadResult r = openRouteFile(path, data, SideFiles::ReadOnly);
    if (!r.ok()) {
        QString text = r.message();
        // The reader's messages part their lines with carriage returns, which would make a
        // terminal write over the line before.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navroute: %s\n", text.toUtf8().constData());
    }
    return r.ok();
}

// Saves the route at path as the editor saves: a result that would read back
// differently is refused with its record and field, and writes nothing.
int write(RouteData& data, const QString& path) {
    // The side files are named after the base name, so the path is taken apart, and refused if
    // need be, before anything is written.
    const RouteFileLocation out = RouteFileLocation::fromPath(QFileInfo(path).absoluteFilePath());
    if (out.base.isEmpty()) {
        std::fprintf(stderr, "navroute: %s: the file name leaves no base name for the side files\n",
                     qPrintable(path));
        return kUnusable;
    }
    // The same save the editor uses, so a file from here passes the editor's checks. The route's
    // own header values and information text go in beside the data.
    const SaveResult saved = SaveFromEditor(data, data.LINED, data.LTDD, data.routeInfoText,
                                            QDate::currentDate(), out.path, out.dir, out.base);
    if (!saved.saved) {
        QString text = saved.message;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navroute: %s\n", text.toUtf8().constData());
        // A disk that fails is told apart from a route that may not be saved: 3 for the first, 1
        // for the second.
        return saved.writeFailed ? kNotWritten : kRouteProblem;
    }
    return kDone;
}

// Applies the operations of OPS to the route IN and writes it to OUT; a
// refused operation writes nothing.
int edit(const QString& in, const QString& out, const QString& ops) {
    // The script is read before the route, so a missing OPS file is reported without opening IN.
    // exists is asked separately to give a missing file its own words.
    const FileReadResult script = readWholeFile(ops);
    if (!script.exists || !script.ok()) {
        std::fprintf(stderr, "navroute: %s: %s\n", qPrintable(ops),
                     script.exists ? script.error().toUtf8().constData() : "no such file");
        return kUnusable;
    }
    RouteData data;
    const QString path = QFileInfo(in).absoluteFilePath();
    // The editor's way of reading, unlike read() above: the script works on the route as the
    // editor would open it.
    const RouteReadResult r = readRouteForEditing(path, data, SideFiles::ReadOnly);
    if (!r.ok()) {
        QString text = r.message();
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navroute: %s\n", text.toUtf8().constData());
        return kUnusable;
    }
    const EditScriptResult result =
        runEditScript(data, MessageTable(), QString::fromUtf8(script.bytes));
    // Nothing has been written up to here. The operations change the route in memory, so when IN
    // and OUT are the same file a script refused halfway leaves that file as it was.
    if (result.kind != EditScriptResult::Kind::Done) {
        QString text = result.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Number 0 stands for a text without a message number, and then the prefix is left out.
        const QString number =
            result.message ? QStringLiteral("message %1: ").arg(result.message) : QString();
        // File and line come first, in the form compilers use, such as "OPS.txt:12: ...", so that
        // an editor can jump to the line.
        std::fprintf(stderr, "navroute: %s:%d: %s%s\n", qPrintable(ops), result.line,
                     number.toUtf8().constData(), text.toUtf8().constData());
        // A refused operation is a matter of the route and gives 1; another failure of the script
        // counts as unusable input and gives 2.
        return result.kind == EditScriptResult::Kind::Refused ? kRouteProblem : kUnusable;
    }
    return write(data, out);
}

// The journal's voyages cancelled whole within the feed's days, as removals of
// their trips' days; false, said, when the journal is refused. A voyage
// cancelled from a port on still sails part of the way: it stays.
bool addCancellations(const QString& journalPath, GtfsOptions& o) {
    // o.from and o.to must already be settled, because they choose the voyages. Called earlier,
    // the removals would be picked for an unset period.
    const JournalRead journal = readJournal(journalPath);
    // A warning does not stop the export: it is printed and the records that were read still
    // count. An error does stop it.
    if (!journal.warning.isEmpty()) {
        std::fprintf(stderr, "navroute: %s\n", journal.warning.toUtf8().constData());
    }
    if (!journal.ok()) {
        std::fprintf(stderr, "navroute: %s\n", journal.error.toUtf8().constData());
        return false;
    }
    for (const OpsRecord& r : opsInForce(journal.records, o.from, o.to).cancels) {
        // An empty port marks a voyage cancelled whole. One with a port keeps its trip in the
        // feed, though part of it is not sailed.
        if (r.port.isEmpty()) {
            o.removals.push_back({r.tripId(), r.day});
        }
    }
    return true;
}

// The route's timetables as a GTFS feed in a folder (made when missing), all
// files replaced together.
int gtfs(const QStringList& args) {
    RouteData data;
    if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
        return kUnusable;
    }
    GtfsOptions o;
    // The zone kept with the route, or the fallback, is set first; a --timezone read below
    // replaces it.
    o.timeZone = chosenTimeZone(QString(), data);
    bool zip = false, withOperations = false;
    // args holds the command, the route and the folder at 0 to 2, so the options begin at 3.
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QLatin1String("--zip") || option == QLatin1String("--with-operations")) {
            (option == QLatin1String("--zip") ? zip : withOperations) = true;
            continue;
        }
        // The two flags are dealt with above, so what is left must have a value after it. misfit
        // has checked the options; a loose last word, as in "gtfs R.nvd OUT x", is caught here.
        if (i + 1 >= args.size()) {
            return usage(QStringLiteral("gtfs takes no argument %1").arg(option));
        }
        const QString& value = args[++i];
        if (option == QLatin1String("--timezone")) {
            if (!knownTimeZone(value)) {
                return usage(unknownZone(value));
            }
            o.timeZone = value;
        } else if (option == QLatin1String("--url") && !value.isEmpty()) {
            o.url = value;
        } else if (option == QLatin1String("--from") || option == QLatin1String("--to")) {
            const auto day = parseDateText(value, QDate::currentDate().year());
            if (!day) {
                return usage(
                    QStringLiteral("%1 wants \"yyyy/mm/dd\", not \"%2\"").arg(option, value));
            }
            (option == QLatin1String("--from") ? o.from : o.to) = *day;
        } else {
            return usage(QStringLiteral("gtfs takes no argument %1 %2").arg(option, value));
        }
    }
    // By default from the line's today for a year, or to the last day any
    // timetable is in force.
    const QDate today = todayIn(QTimeZone(o.timeZone.toUtf8()));
    // A --from given alone also moves the default end, because the period is worked out from that
    // day.
    const GtfsPeriod period = defaultGtfsPeriod(data, o.from.isValid() ? o.from : today);
    if (!period.from.isValid()) {
        std::fprintf(stderr, "navroute: the route has no timetable to export\n");
        return kRouteProblem;
    }
    o.from = period.from;
    // An end that was asked for stands as it is; the period's own end serves when --to is missing.
    o.to = o.to.isValid() ? o.to : period.to;
    // Just a warning: the feed is still written, and the status does not change.
    if (const QString warning = feedEndWarning(o.to, today); !warning.isEmpty()) {
        std::fprintf(stderr, "navroute: %s\n", warning.toUtf8().constData());
    }
    // After the period is settled, because the cancellations are chosen by its two days, and
    // before the export, which takes the removals from the options.
    if (withOperations &&
        !addCancellations(journalPathFor(QFileInfo(args[1]).absoluteFilePath()), o)) {
        return kUnusable;
    }
    // The feed is made whole in memory first. When the export reports a problem, no folder has
    // been made and an older feed there stays as it is.
    const GtfsFeed feed = exportGtfs(data, MessageTable(), o);
    // Notes are told whether or not the export succeeded; the problems below are what stop it.
    for (const QString& note : feed.notes) {
        std::fprintf(stderr, "navroute: %s\n", note.toUtf8().constData());
    }
    if (!feed.ok()) {
        for (const QString& problem : feed.problems) {
            std::fprintf(stderr, "navroute: %s\n", problem.toUtf8().constData());
        }
        return kRouteProblem;
    }
    const QString dir = QFileInfo(args[2]).absoluteFilePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "navroute: %s: the folder cannot be made\n", qPrintable(dir));
        return kNotWritten;
    }
    // feed_info.txt first: the set's journal stands beside it.
    std::vector<FileWrite> files{{QDir(dir).filePath(QStringLiteral("feed_info.txt")),
                                  feed.files.value(QStringLiteral("feed_info.txt"))}};
    // The first file is already in the list, and adding it again would have the same path written
    // twice in one set.
    for (auto it = feed.files.cbegin(); it != feed.files.cend(); ++it) {
        if (it.key() != QLatin1String("feed_info.txt")) {
            files.push_back({QDir(dir).filePath(it.key()), it.value()});
        }
    }
    WriteResult written = writeFilesTogether(files);
    // The archive is a second write, made once the folder's files are in place. If it fails, the
    // status is 3 although the folder already holds the new feed.
    if (written.ok() && zip) {
        written = writeFilesTogether({{dir + QStringLiteral(".zip"), writeZip(feed.files)}});
    }
    if (!written.ok()) {
        std::fprintf(stderr, "navroute: %s\n", written.error().toUtf8().constData());
        return kNotWritten;
    }
    return kDone;
}

// Whether a file or a link is already at the path: a new route never writes over one.
bool alreadyThere(const QString& path) {
    // exists() follows a link, so a link to a missing file would pass for a free name; isSymLink()
    // catches it. The message is printed here, and callers just return.
    const QFileInfo out(path);
    if (out.exists() || out.isSymLink()) {
        std::fprintf(stderr, "navroute: %s: a file of that name is already there\n",
                     qPrintable(path));
        return true;
    }
    return false;
}

// The chart as a new route at path names it: relative to the route's folder
// when it can be; nothing when there is no chart picture there.
std::optional<QString> chartPath(const QString& path, const QString& chart) {
    // The picture must be there now, as the route will merely keep its name. fromGtfs relies on
    // the message being printed here and adds none of its own.
    if (!isRegularFile(chart)) {
        std::fprintf(stderr, "navroute: %s: no chart picture there\n", qPrintable(chart));
        return std::nullopt;
    }
    return chartNameFor(path, chart);
}

// The chart to draw for the route at path: where --chart says, else beside the route.
QString coastChartPath(const QString& path, const QString& chart) {
    return chart.isEmpty() ? coastChartPathFor(path) : chart;
}

// The route at path with a chart drawn from the coastline around its points,
// at chart, and its points placed on it; no chart is left behind when the
// route cannot be written.
int writeWithCoastChart(RouteData& data, const QString& path, const QString& chart) {
    // Points without a latitude and longitude keep the chart's middle the import gave them.
    const CoastDrawing drawn = chartRouteFromCoast(data, path, chart, findGmt());
    // Points without places are a fault of the route's data and give 1; other failures to draw
    // give 2. Nothing has been written under the route's name yet.
    if (!drawn.ok()) {
        std::fprintf(stderr, "navroute: %s\n", drawn.error.toUtf8().constData());
        return drawn.problem == CoastDrawing::Problem::NoPlaces ? kRouteProblem : kUnusable;
    }
    const int written = write(data, path);
    // The chart removed is the one just drawn: newRoute and fromGtfs refuse a chart already there
    // before they come here. A new caller must do the same, or a failed write would delete a
    // picture that was there before.
    if (written != kDone) {
        QFile::remove(chart);
    }
    return written;
}

// A new route from the template at path, never over a file already there.
int newRoute(const QStringList& given) {
    QStringList args = given;
    // The flag has no value and would upset the pairs the loop below counts on, so it is taken out
    // first wherever it stands.
    const bool fromCoast = args.removeAll(QStringLiteral("--chart-from-coast")) > 0;
    const QString path = args[1];
    QString chart, name, operatorName;
    // After the command and the path, options and values alternate: "new OUT.nvd --name A" has the
    // option at 2 and its value at 3.
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        const QString& option = args[i];
        // An unknown word is bound to operatorName too, but the test that follows returns before
        // anything is stored in it.
        QString& value = option == QLatin1String("--chart")  ? chart
                         : option == QLatin1String("--name") ? name
                                                             : operatorName;
        // A null text means not given yet, so a second --name is refused instead of replacing the
        // first.
        if (!value.isNull() ||
            (option != QLatin1String("--chart") && option != QLatin1String("--name") &&
             option != QLatin1String("--operator"))) {
            return usage(QStringLiteral("new takes %1 once").arg(option));
        }
        value = args[i + 1];
    }
    // Whole pairs leave an even count. "new OUT.nvd x" has three words: the loop does not run, and
    // the stray word is refused here.
    if (args.size() % 2 != 0) {
        return usage(QStringLiteral("new takes other arguments"));
    }
    if (alreadyThere(path)) {
        return kUnusable;
    }
    // The chart's name is settled and checked before drawing, so that no picture is written over.
    // An existing file named by --chart is what is wanted without this flag, but refused with it.
    if (fromCoast) {
        chart = coastChartPath(path, chart);
        if (alreadyThere(chart)) {
            return kUnusable;
        }
    }
    QString mapPath;
    // With a chart from the coast the path stays empty in the template; chartRouteFromCoast is
    // handed the chart instead.
    if (!chart.isEmpty() && !fromCoast) {
        const auto named = chartPath(path, chart);
        if (!named) {
            return kUnusable;
        }
        mapPath = *named;
    }
    RouteData data = newRouteTemplate(QDate::currentDate(), mapPath);
    // The names are checked before a chart is drawn, so a refused name leaves no files behind.
    const EditScriptResult named = nameRoute(data, MessageTable(), name, operatorName);
    if (named.kind != EditScriptResult::Kind::Done) {
        QString text = named.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navroute: %s\n", text.toUtf8().constData());
        return kUnusable;
    }
    if (fromCoast) {
        return writeWithCoastChart(data, path, chart);
    }
    return write(data, path);
}

// The size of a BMP picture in pixels, from its header; nothing for another kind of file.
std::optional<QSize> bitmapPixels(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The first 26 bytes reach to the end of the height: the width stands at bytes 18 to 21, the
    // height at 22 to 25, both little-endian. A shorter file cannot hold them and is refused.
    const QByteArray header = file.read(26);
    if (header.size() < 26 || !header.startsWith("BM")) {
        return std::nullopt;
    }
    const qint32 width = qFromLittleEndian<qint32>(header.constData() + 18);
    const qint32 height = qFromLittleEndian<qint32>(header.constData() + 22);
    // A negative height is valid in a BMP and means its rows run from the top down, so -768 counts
    // as 768 pixels. A height of zero, a width of zero or less, and sizes over 100000 are taken
    // for a broken header.
    if (width <= 0 || height == 0 || width > 100000 || std::abs(height) > 100000) {
        return std::nullopt;
    }
    return QSize(width, std::abs(height));
}

// A new route from a GTFS feed's ferry route, never over a file already there.
int fromGtfs(const QStringList& args) {
    const QString out = args[2];
    GtfsImportOptions o;
    o.today = QDate::currentDate();
    QString chart;
    bool fromCoast = false;
    // Goes by pairs of option and value from the fourth word on; the flag below is the exception.
    for (qsizetype i = 3; i < args.size(); i += 2) {
        if (args[i] == QLatin1String("--chart-from-coast")) {
            fromCoast = true;
            // Cancels half of the loop's step of two, as the flag has no value: from 3, i drops to
            // 2 and rises to 4, the next word.
            --i;
            continue;
        }
        // misfit has made sure that a known option has its value, so this catches a loose last
        // word.
        if (i + 1 >= args.size()) {
            return usage(QStringLiteral("fromgtfs takes no argument %1").arg(args[i]));
        }
        const QString& value = args[i + 1];
        if (args[i] == QLatin1String("--route")) {
            o.routeId = value;
        } else if (args[i] == QLatin1String("--chart")) {
            chart = value;
        } else if (args[i] == QLatin1String("--ref")) {
            // X,Y,LONGITUDE,LATITUDE: a point of the chart picture in pixels and on the earth.
            const QStringList parts = value.split(u',');
            std::array<double, 4> n{};
            bool ok = parts.size() == 4;
            // Stops at the first part that is no number. With more or fewer than four parts ok is
            // false from the start, so parts[k] stays within the list.
            for (qsizetype k = 0; ok && k < 4; ++k) {
                const auto v = numericValue(parts[k].trimmed());
                ok = v.has_value();
                n[size_t(k)] = v.value_or(0);
            }
            if (!ok) {
                std::fprintf(stderr, "navroute: --ref %s: give X,Y,LONGITUDE,LATITUDE\n",
                             qPrintable(value));
                return kUnusable;
            }
            // The pixels become twips, the unit of chartTwips below. Multiplying by one pixel's
            // worth keeps fractions of a pixel. --ref may be repeated, and each one adds a point.
            o.references.append(
                {double(pixelsToTwips(1)) * n[0], double(pixelsToTwips(1)) * n[1], n[2], n[3]});
        } else {
            return usage(QStringLiteral("fromgtfs takes no argument %1 %2").arg(args[i], value));
        }
    }
    // Pixels mean nothing without the picture they are counted on. These checks wait until the
    // loop is done, because --chart may come after --ref.
    if (!o.references.isEmpty() && chart.isEmpty()) {
        std::fprintf(stderr, "navroute: --ref needs the --chart it refers to\n");
        return kUnusable;
    }
    if (fromCoast && !o.references.isEmpty()) {
        std::fprintf(stderr, "navroute: a chart drawn from the coast needs no --ref\n");
        return kUnusable;
    }
    if (alreadyThere(out)) {
        return kUnusable;
    }
    // Without a chart the plain projection fills a chart of the monitor's usual size.
    QSize pixels(1024, 768);
    // pixels keeps its first value on this path, so the import works with the size the help gives
    // for a drawn chart, 1024 x 768.
    if (fromCoast) {
        chart = coastChartPath(out, chart);
        if (alreadyThere(chart)) {
            return kUnusable;
        }
    } else if (!chart.isEmpty()) {
        const auto named = chartPath(out, chart);
        // Reads the picture through the path as given; the name chartPath returns is made for the
        // route's folder and might not open from here.
        const auto size = named ? bitmapPixels(chart) : std::nullopt;
        if (!size) {
            // Without a name chartPath has already said why, and a second message would wrongly
            // blame the format.
            if (named) {
                std::fprintf(stderr, "navroute: %s: not a BMP picture\n", qPrintable(chart));
            }
            return kUnusable;
        }
        o.mapPath = *named;
        pixels = *size;
    }
    // The import works in twips, as the reference points do, so the chart's size is converted once
    // here.
    o.chartTwips = QSizeF(pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height()));
    // A ferry line's feed is small; a national one may be read for one route, within bounds.
    const GtfsFiles feed = readGtfsFiles(args[1], qint64(256) << 20);
    if (!feed.ok()) {
        std::fprintf(stderr, "navroute: %s\n", feed.error.toUtf8().constData());
        return kUnusable;
    }
    GtfsImport imported = importGtfs(feed, o);
    // The notes tell what could not be carried over exactly; they go to standard error even when
    // the import succeeds.
    for (const QString& note : imported.notes) {
        std::fprintf(stderr, "navroute: %s\n", note.toUtf8().constData());
    }
    if (!imported.ok()) {
        for (const QString& problem : imported.problems) {
            std::fprintf(stderr, "navroute: %s\n", problem.toUtf8().constData());
        }
        // A feed that cannot be read gives 2; one that reads but makes no route gives 1.
        return imported.unreadable ? kUnusable : kRouteProblem;
    }
    if (fromCoast) {
        return writeWithCoastChart(imported.data, out, chart);
    }
    return write(imported.data, out);
}

// --help and --version, which take nothing else; nullopt for any other command line.
std::optional<int> runInfo(const QStringList& args) {
    // Runs before misfit, which turns these words away. With more words after them nothing is
    // returned here, and misfit answers that they stand alone.
    const QString command = args[0];
    if (args.size() == 1 &&
        (command == QLatin1String("--help") || command == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        // Built from the grids' column tables at the time of asking, between the fixed parts of
        // the help.
        std::fputs(editColumnsHelp().c_str(), stdout);
        std::fputs(kHelpEnd, stdout);
        return kDone;
    }
    if (args.size() == 1 && command == QLatin1String("--version")) {
        std::puts("navroute (NAVELLO) 1.21");
        return kDone;
    }
    return std::nullopt;
}

// Does not check fwrite: stdout remembers an error, and main asks for it once at the end. The
// other commands that print do the same.
int dump(const QString& path) {
    RouteData data;
    if (!read(QFileInfo(path).absoluteFilePath(), data)) {
        return kUnusable;
    }
    const QByteArray json = QJsonDocument(routeToJson(data)).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return kDone;
}

// Reading and saving do all the work: the route goes to write() unchanged, so OUT differs from IN
// where the save itself writes something differently.
int rewrite(const QString& path, const QString& out) {
    RouteData data;
    if (!read(QFileInfo(path).absoluteFilePath(), data)) {
        return kUnusable;
    }
    return write(data, out);
}

// timetable ROUTE SHIP --date DAY
int timetable(const QStringList& args) {
    // runFixedCommand has fixed the places: route, ship code, --date and the day at 1 to 4. The
    // day is checked first, as that needs no file.
    const auto day = parseDateText(args[4], QDate::currentDate().year());
    if (!day) {
        std::fprintf(stderr, "navroute: --date wants \"yyyy/mm/dd\", not \"%s\"\n",
                     qPrintable(args[4]));
        return kUnusable;
    }
    RouteData data;
    if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
        return kUnusable;
    }
    // Ships are numbered from 1, so 0 is free to mean that no ship has the code.
    const int ship = shipByCode(data, args[2]);
    if (ship == 0) {
        std::fprintf(stderr, "navroute: no ship has the code \"%s\"\n", qPrintable(args[2]));
        return kUnusable;
    }
    const QByteArray text = timetableText(shipTimetable(data, MessageTable(), ship, *day)).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return kDone;
}

// Gives 1 when checkRoute finds something. Problems and warnings both go to standard output, so a
// script can collect them from one stream; a route that cannot be read gives 2 and prints no list.
int check(const QString& path) {
    RouteData data;
    if (!read(QFileInfo(path).absoluteFilePath(), data)) {
        return kUnusable;
    }
    const MessageTable messages;
    const int year = QDate::currentDate().year();
    const QStringList problems = checkRoute(data, messages.modeKeywords(), year);
    for (const QString& line : problems) {
        std::printf("%s\n", line.toUtf8().constData());
    }
    // Warnings tell of timetables that run, but not as meant: they do not fail the check.
    for (const RouteProblem& warning :
         findTimetableWarnings(data, messages, year) + findBoardingWarnings(data)) {
        std::printf("%s\n", warning.text.toUtf8().constData());
    }
    // Looks at the problems alone; the warnings printed above do not count here.
    return problems.isEmpty() ? kDone : kRouteProblem;
}

// ops ROUTE VERB ...: the route's operations journal.
int ops(const QStringList& args) {
    // The route is read for every verb, even those that only touch the journal, so a route that
    // does not read stops them all with 2.
    RouteData data;
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    if (!read(path, data)) {
        return kUnusable;
    }
    const MessageTable messages;
    // From the third word on, the verb and its arguments are parsed elsewhere. The journal's path
    // comes from the absolute route path, so it stands beside the route whatever the working
    // folder.
    const OpsCommandRun run = runOpsCommand(
        args.mid(2),
        {data, messages, journalPathFor(path), thisWriter(), QDate::currentDate().year()});
    // Wrong arguments get the usage text like those of the other commands. The errors below come
    // without it, and the output is still written after them.
    if (run.usage) {
        return usage(run.errors.join(u'\n'));
    }
    for (const QString& line : run.errors) {
        std::fprintf(stderr, "navroute: %s\n", line.toUtf8().constData());
    }
    std::fwrite(run.out.constData(), 1, size_t(run.out.size()), stdout);
    return int(run.exit);
}

// The commands that take a route alone, with their fixed number of arguments;
// nullopt when the command line is none of them.
std::optional<int> runFixedCommand(const QStringList& args) {
    // The sizes tested here are what let the commands index args without checks of their own:
    // timetable reads args[4], fromGtfs args[2]. A known command with the wrong count matches
    // nothing and ends in run's last line.
    const QString command = args[0];
    if (command == QLatin1String("dump") && args.size() == 2) {
        return dump(args[1]);
    }
    if (command == QLatin1String("rewrite") && args.size() == 3) {
        return rewrite(args[1], args[2]);
    }
    if (command == QLatin1String("edit") && args.size() == 4) {
        return edit(args[1], args[2], args[3]);
    }
    if (command == QLatin1String("gtfs") && args.size() >= 3) {
        return gtfs(args);
    }
    if (command == QLatin1String("fromgtfs") && args.size() >= 3) {
        return fromGtfs(args);
    }
    // Two words are enough, as new can do without options. A path starting with a dash is turned
    // away, so "new --name X" does not make a file called --name.
    if (command == QLatin1String("new") && args.size() >= 2 && !args[1].startsWith(u'-')) {
        return newRoute(args);
    }
    if (command == QLatin1String("timetable") && args.size() == 5 &&
        args[3] == QLatin1String("--date")) {
        return timetable(args);
    }
    if (command == QLatin1String("check") && args.size() == 2) {
        return check(args[1]);
    }
    if (command == QLatin1String("ops") && args.size() >= 3) {
        return ops(args);
    }
    return std::nullopt;
}

// An empty member means the option was not given; positions then takes the present and the route's
// own zone.
struct InstantOptions {
    std::optional<QString> atText;
    std::optional<QString> zone;
};

// --at and --timezone, each once at most, after the route; nullopt when the
// arguments after the route are anything else.
std::optional<InstantOptions> instantOptions(const QStringList& args) {
    InstantOptions options;
    // Command and route make two words and each option adds two, so the count must be even:
    // "positions R.nvd --at T" has four, and a loose fifth word is refused.
    bool atAnInstant = args.size() >= 2 && args.size() % 2 == 0;
    for (qsizetype i = 2; atAnInstant && i + 1 < args.size(); i += 2) {
        // Points at the member the option fills, or at nothing for a word that is neither option.
        std::optional<QString>* value = args[i] == QLatin1String("--at")         ? &options.atText
                                        : args[i] == QLatin1String("--timezone") ? &options.zone
                                                                                 : nullptr;
        // The first half refuses an unknown word, the second an option already filled, so a second
        // --at ends the loop and gives nullopt.
        atAnInstant = value && !*value;
        if (atAnInstant) {
            *value = args[i + 1];
        }
    }
    if (!atAnInstant) {
        return std::nullopt;
    }
    return options;
}

// positions or geojson ROUTE [--at WHEN] [--timezone ZONE]
int positions(const QStringList& args, const InstantOptions& options) {
    // The instant and the zone are checked before the route is opened, so a typing mistake is
    // answered without reading files.
    std::optional<Instant> parsed;
    if (options.atText) {
        parsed = parseDateTimeText(*options.atText, QDate::currentDate().year());
        if (!parsed) {
            std::fprintf(stderr, "navroute: --at wants \"yyyy/mm/dd H:mm:ss\", not \"%s\"\n",
                         qPrintable(*options.atText));
            return kUnusable;
        }
    }
    if (options.zone && !knownTimeZone(*options.zone)) {
        return usage(unknownZone(*options.zone));
    }
    RouteData data;
    if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
        return kUnusable;
    }
    // Must come before the instant and the pass below, since both take the zone from data. The
    // zone given here replaces the one kept with the route.
    if (options.zone) {
        data.timeZone = *options.zone;
    }
    // Now is the wall-clock time of the line's zone (the computer's when it keeps none).
    const Instant at =
        parsed.value_or(instantAt(QDateTime::currentSecsSinceEpoch(), lineTimeZone(data)));
    const MessageTable messages;
    // The entries in use start at 1, like the ships' numbers, which is why both loops below begin
    // there.
    QVector<ShipTrack> tracks;
    TrackPass(data, messages).run(at, tracks);
    if (args[0] == QLatin1String("geojson")) {
        // The tracks are described first, because routeGeoJson takes the whole list at once.
        for (int i = 1; i < tracks.size(); ++i) {
            describeTrack(tracks[i], messages, at);
        }
        const QByteArray json =
            QJsonDocument(routeGeoJson(data, tracks, at)).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return kDone;
    }
    // Written one by one in compact form, so that each ship is a whole line and a reader such as
    // head can stop after the first.
    for (int i = 1; i < tracks.size(); ++i) {
        describeTrack(tracks[i], messages, at);
        const QByteArray line =
            QJsonDocument(trackJson(i, data, tracks[i])).toJson(QJsonDocument::Compact);
        std::printf("%s\n", line.constData());
    }
    return kDone;
}

// The order matters. Help and version are answered first, then misfit names a wrong word, and
// after that the commands can take the options for known and their values for present. Commands
// with places of their own come next, then the two that take an instant.
int run(const QStringList& args) {
    if (args.isEmpty()) {
        return usage(QStringLiteral("a command is wanted"));
    }
    if (const auto done = runInfo(args)) {
        return *done;
    }
    if (const auto why = misfit(args)) {
        return usage(*why);
    }
    if (const auto done = runFixedCommand(args)) {
        return *done;
    }
    const QString command = args[0];
    if (command == QLatin1String("positions") || command == QLatin1String("geojson")) {
        // When the words after the route do not fit, this falls through to the general message at
        // the end.
        if (const auto options = instantOptions(args)) {
            return positions(args, *options);
        }
    }
    // Reached by a command that exists but has the wrong number or kind of words, since misfit has
    // already refused unknown ones.
    return usage(QStringLiteral("%1 takes other arguments").arg(command));
}

}  // namespace

int main(int argc, char** argv) {
    navello::returnLargeBlocksWhenFreed();
    // A reader that stops early (head) ends the program quietly, as it does
    // other tools, even when the caller left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    QCoreApplication app(argc, argv);
    // The program's own name is dropped, so that args[0] is the command throughout.
    const int status = run(QCoreApplication::arguments().mid(1));
    // What was printed must have reached its file or pipe: a full disk or a
    // closed reader is a failure, not a short answer taken for a whole one.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "navroute: the output could not be written: %s\n",
                     std::strerror(errno));
        // Takes precedence over the command's own status: a check that found problems but could
        // not print them ends with 3, not 1.
        return kNotWritten;
    }
    return status;
}
