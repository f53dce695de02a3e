// navroute: route data files from the command line (dump, rewrite, check), for
// scripts and checks. Never creates side files; exit status 2 for usage errors
// and unreadable or refused files, 1 when a check finds problems, else 0.
#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "routedata/routejson.h"
#include "state/messagetable.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace {

using namespace navello;

int usage() {
    std::fputs(
        "usage: navroute dump ROUTE.nvd\n"
        "       navroute rewrite IN.nvd OUT.nvd\n"
        "       navroute check ROUTE.nvd\n",
        stderr);
    return 2;
}

bool read(const QString& path, RouteData& data) {
    const RouteReadResult r = openRouteFile(path, data, SideFiles::ReadOnly);
    if (!r.accepted) {
        QString text = r.message(path);
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navroute: %s\n", text.toUtf8().constData());
    }
    return r.accepted;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        return usage();
    }
    const QString command = args[0];
    RouteData data;
    if (command == QLatin1String("dump") && args.size() == 2) {
        if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
            return 2;
        }
        const QByteArray json = QJsonDocument(routeToJson(data)).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return 0;
    }
    if (command == QLatin1String("rewrite") && args.size() == 3) {
        if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
            return 2;
        }
        const RouteFileLocation out =
            RouteFileLocation::fromPath(QFileInfo(args[2]).absoluteFilePath());
        if (out.base.isEmpty()) {
            std::fprintf(stderr,
                         "navroute: %s: the file name leaves no base name for the side files\n",
                         qPrintable(args[2]));
            return 2;
        }
        BuildRouteFileText(data, data.LINED, data.LTDD, data.routeInfoText, QDate::currentDate());
        const RouteWriteResult written = WriteRouteFiles(data, out.path, out.dir, out.base);
        if (!written.ok()) {
            std::fprintf(stderr, "navroute: %s\n", written.error.toUtf8().constData());
            return 2;
        }
        return 0;
    }
    if (command == QLatin1String("check") && args.size() == 2) {
        if (!read(QFileInfo(args[1]).absoluteFilePath(), data)) {
            return 2;
        }
        const QStringList problems =
            checkRoute(data, MessageTable().modeKeywords(), QDate::currentDate().year());
        for (const QString& line : problems) {
            std::printf("%s\n", line.toUtf8().constData());
        }
        return problems.isEmpty() ? 0 : 1;
    }
    return usage();
}
