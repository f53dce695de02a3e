// Coast charts: the Mercator projection around a route, the points placed on
// it, and the chart gmt draws for it matching the real coast where the
// projection says.
#include "coast/core/coastchart.h"

#include "tests/support/routefixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace navello {
namespace {

// Takamatsu's harbour, Naoshima's Miyanoura and a location between them and
// Shodoshima, and a sightseeing point off Shodoshima's Tonosho.
RouteData takamatsuRoute() {
    RouteData d = testing::smallRoute();
    d.port[1].longitude = QStringLiteral("134.0495"),
    d.port[1].latitude = QStringLiteral("34.3510");
    d.port[2].longitude = QStringLiteral("133.9740"),
    d.port[2].latitude = QStringLiteral("34.4600");
    d.location[1].longitude = QStringLiteral("134.1200");
    d.location[1].latitude = QStringLiteral("34.4200");
    d.sightseeingPoint[1].longitude = QStringLiteral("134.1870");
    d.sightseeingPoint[1].latitude = QStringLiteral("34.4850");
    return d;
}

TEST(CoastChart, TheChartHoldsTheRouteWithAMarginOnAMercatorProjection) {
    const RouteData d = takamatsuRoute();
    const auto c = chartAroundRoute(d, 1024, 768);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->width, 1024);
    EXPECT_EQ(c->height, 768);
    // The corners of the box are the corners of the picture.
    EXPECT_NEAR(c->pixelOf(c->west, c->north).x(), 0, 1e-6);
    EXPECT_NEAR(c->pixelOf(c->west, c->north).y(), 0, 1e-6);
    EXPECT_NEAR(c->pixelOf(c->east, c->south).x(), 1024, 1e-6);
    EXPECT_NEAR(c->pixelOf(c->east, c->south).y(), 768, 1e-6);
    // Every point inside, a tenth of the chart clear of the edges at least.
    const struct { const ChartPoint* p; } points[] = {{&d.port[1]}, {&d.port[2]}, {&d.location[1]}};
    for (const auto& p : points) {
        const QPointF at = c->pixelOf(p.p->longitude.toDouble(), p.p->latitude.toDouble());
        EXPECT_GE(at.x(), 1024 * 0.1 - 1e-6) << p.p->code.toStdString();
        EXPECT_LE(at.x(), 1024 * 0.9 + 1e-6) << p.p->code.toStdString();
        EXPECT_GE(at.y(), 768 * 0.1 - 1e-6) << p.p->code.toStdString();
        EXPECT_LE(at.y(), 768 * 0.9 + 1e-6) << p.p->code.toStdString();
    }
    // Conformal: a small step north is as long on the chart as the same
    // distance east, i.e. a degree of longitude is cos(latitude) of one of latitude.
    const double lat = 34.4, step = 0.001;
    const double east = c->pixelOf(134.0 + step, lat).x() - c->pixelOf(134.0, lat).x();
    const double north = c->pixelOf(134.0, lat).y() - c->pixelOf(134.0, lat + step).y();
    EXPECT_NEAR(east / north, std::cos(lat * M_PI / 180), 1e-5);
    // Twips are pixels by 15.
    const QPointF px = c->pixelOf(134.0495, 34.3510), tw = c->twipsOf(134.0495, 34.3510);
    EXPECT_DOUBLE_EQ(tw.x(), px.x() * 15);
    EXPECT_DOUBLE_EQ(tw.y(), px.y() * 15);
}

TEST(CoastChart, ARouteWithoutPlacesOnTheEarthHasNoChart) {
    RouteData none = takamatsuRoute();
    none.port[1].longitude.clear();
    none.port[2].latitude = QStringLiteral("north");
    none.location[1].longitude = QStringLiteral("200");  // not on the earth
    none.sightseeingPoint[1].latitude.clear();
    EXPECT_FALSE(chartAroundRoute(none, 1024, 768).has_value());
    RouteData polar = takamatsuRoute();
    polar.port[1].latitude = QStringLiteral("89.5");  // past what Mercator can show
    polar.port[2].latitude = QStringLiteral("89.9");
    polar.location[1].latitude = QStringLiteral("x");
    polar.sightseeingPoint[1].latitude = QString();
    EXPECT_FALSE(chartAroundRoute(polar, 1024, 768).has_value());
    EXPECT_FALSE(chartAroundRoute(takamatsuRoute(), 0, 768).has_value());
}

TEST(CoastChart, PortsLocationsAndSightseeingPointsArePlacedByTheProjection) {
    RouteData d = takamatsuRoute();
    // A second location without a longitude: left where it was.
    d.MAX_LOCATE = 2;
    d.location.resize(3);
    d.location[2] = d.location[1];
    d.location[2].code = QStringLiteral("L2");
    d.location[2].longitude.clear();
    const QString before = d.location[2].x + u',' + d.location[2].y;
    const auto c = chartAroundRoute(d, 1024, 768);
    ASSERT_TRUE(c.has_value());
    const QStringList unplaced = placeOnChart(d, *c);
    EXPECT_EQ(unplaced, QStringList{d.location[2].code});
    EXPECT_EQ(d.location[2].x + u',' + d.location[2].y, before);
    const ChartPoint* placed[] = {&d.port[1], &d.port[2], &d.location[1]};
    for (const ChartPoint* p : placed) {
        const QPointF want = c->twipsOf(p->longitude.toDouble(), p->latitude.toDouble());
        EXPECT_EQ(p->x, QString::number(qRound(want.x()))) << p->code.toStdString();
        EXPECT_EQ(p->y, QString::number(qRound(want.y()))) << p->code.toStdString();
    }
    // The pixels of the placed points, L2 left out.
    EXPECT_EQ(pixelsOnChart(d, *c),
              (QList<QPointF>{c->pixelOf(134.0495, 34.3510), c->pixelOf(133.9740, 34.4600),
                              c->pixelOf(134.1200, 34.4200), c->pixelOf(134.1870, 34.4850)}));
    const SightseeingPoint& g = d.sightseeingPoint[1];
    const QPointF want = c->twipsOf(134.1870, 34.4850);
    EXPECT_EQ(g.x + u',' + g.y,
              QString::number(qRound(want.x())) + u',' + QString::number(qRound(want.y())));
}

// A 24-bit BMP's pixel as 0xRRGGBB, from the top-left corner.
struct Bitmap {
    QByteArray bytes;
    int width = 0, height = 0;
    bool topDown = false;
    quint32 offset = 0;
    bool read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return false;
        }
        bytes = f.readAll();
        if (bytes.size() < 54 || !bytes.startsWith("BM") ||
            qFromLittleEndian<quint16>(bytes.constData() + 28) != 24) {
            return false;
        }
        offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
        width = qFromLittleEndian<qint32>(bytes.constData() + 18);
        const qint32 h = qFromLittleEndian<qint32>(bytes.constData() + 22);
        topDown = h < 0, height = std::abs(h);
        return bytes.size() >= qsizetype(offset) + qsizetype(stride()) * height;
    }
    int stride() const { return (width * 3 + 3) / 4 * 4; }
    quint32 at(int x, int y) const {
        const int row = topDown ? y : height - 1 - y;
        const auto* p =
            reinterpret_cast<const uchar*>(bytes.constData()) + offset + row * stride() + x * 3;
        return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    }
};

constexpr quint32 kTan = 0xd2b48c, kLightBlue = 0xadd8e6;

TEST(CoastChart, GmtDrawsTheRealCoastWhereTheProjectionPutsIt) {
    const QString gmt = findGmt();
    if (gmt.isEmpty()) {
        GTEST_SKIP() << "gmt is not installed (scripts/setup-deps.sh installs it)";
    }
    QTemporaryDir dir;
    const RouteData d = takamatsuRoute();
    const auto c = chartAroundRoute(d, 1024, 768);
    ASSERT_TRUE(c.has_value());
    const QString bmp = dir.filePath(QStringLiteral("coast.bmp"));
    const CoastDrawing drawn = drawCoastChart(*c, gmt, bmp);
    ASSERT_TRUE(drawn.ok()) << drawn.error.toStdString();
    Bitmap b;
    ASSERT_TRUE(b.read(bmp));
    EXPECT_EQ(b.width, 1024);
    EXPECT_EQ(b.height, 768);
    // Land and sea where the coastline data set has them: Naoshima's and
    // Teshima's hills, the sea between them and Takamatsu, and the strait
    // west of Shodoshima.
    const struct {
        double longitude, latitude;
        quint32 colour;
    } places[] = {
        {133.9900, 34.4550, kTan},       {134.0900, 34.4900, kTan},
        {134.0000, 34.4000, kLightBlue}, {134.1000, 34.4200, kLightBlue},
        {134.1500, 34.4600, kLightBlue},
    };
    for (const auto& p : places) {
        const QPointF at = c->pixelOf(p.longitude, p.latitude);
        EXPECT_EQ(b.at(int(at.x()), int(at.y())), p.colour) << p.longitude << ' ' << p.latitude;
    }
    // Takamatsu's harbour is at the coast: land and sea both within the data
    // set's reach of it (its coast leaves out the newest quays, some 500 m).
    bool land = false, sea = false;
    const QPointF from = c->pixelOf(134.0495 - 0.008, 34.3510 + 0.007);
    const QPointF to = c->pixelOf(134.0495 + 0.008, 34.3510 - 0.007);
    for (int y = int(from.y()); y <= int(to.y()) && y < b.height; ++y) {
        for (int x = int(from.x()); x <= int(to.x()); ++x) {
            const quint32 colour = b.at(x, y);
            land = land || colour == kTan, sea = sea || colour == kLightBlue;
        }
    }
    EXPECT_TRUE(land && sea);
    // gmt's own projection of the points agrees with the chart's to a
    // thousandth of a pixel.
    QTemporaryDir session;  // where gmt keeps its history
    QProcess project;
    project.setWorkingDirectory(session.path());
    project.start(gmt, QStringList{QStringLiteral("mapproject")} + gmtChartArguments(*c) +
                           QStringList{QStringLiteral("-Di")});
    const double points[][2] = {
        {134.0495, 34.3510}, {133.9740, 34.4600}, {c->west, c->north}, {c->east, c->south}};
    for (const auto& p : points) {
        project.write(QByteArray::number(p[0], 'f', 10) + ' ' + QByteArray::number(p[1], 'f', 10) +
                      '\n');
    }
    project.closeWriteChannel();
    ASSERT_TRUE(project.waitForFinished(30000));
    const QList<QByteArray> lines = project.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QList<QByteArray> xy = lines[i].simplified().split(' ');
        ASSERT_EQ(xy.size(), 2) << lines[i].constData();
        const QPointF want = c->pixelOf(points[i][0], points[i][1]);
        EXPECT_NEAR(xy[0].toDouble() * 100, want.x(), 1e-3) << i;
        EXPECT_NEAR(c->height - xy[1].toDouble() * 100, want.y(), 1e-3) << i;
    }
    // Never over a file already there.
    const CoastDrawing again = drawCoastChart(*c, gmt, bmp);
    EXPECT_FALSE(again.ok());
    EXPECT_TRUE(again.error.contains(QStringLiteral("already there")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("coast.bmp")});  // gmt's session folder is gone
}

TEST(CoastChart, WithoutGmtTheMessageNamesThePackagesToInstall) {
    QTemporaryDir dir;
    const auto c = chartAroundRoute(takamatsuRoute(), 1024, 768);
    ASSERT_TRUE(c.has_value());
    const QString bmp = dir.filePath(QStringLiteral("coast.bmp"));
    for (const QString& gmt : {QString(), dir.filePath(QStringLiteral("no-gmt-here"))}) {
        const CoastDrawing drawn = drawCoastChart(*c, gmt, bmp);
        EXPECT_FALSE(drawn.ok());
        EXPECT_TRUE(drawn.error.contains(QStringLiteral("gmt, gmt-gshhg-high and ghostscript")))
            << drawn.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(bmp));
    }
}

TEST(CoastChart, TheChartIsNamedBesideTheRouteAsTheRouteNamesIt) {
    EXPECT_EQ(coastChartPathFor(QStringLiteral("/lines/seto.nvd")),
              QStringLiteral("/lines/seto.bmp"));
    EXPECT_EQ(coastChartPathFor(QStringLiteral("/lines/seto.winter.nvd")),
              QStringLiteral("/lines/seto.winter.bmp"));
    const struct {
        const char *route, *chart, *named;
    } cases[] = {
        {"/lines/seto.nvd", "/lines/seto.bmp", "seto.bmp"},
        {"/lines/seto.nvd", "/lines/charts/sea.bmp", "charts/sea.bmp"},
        {"/lines/seto.nvd", "/charts/sea.bmp", "/charts/sea.bmp"},  // outside the route's folder
        {"", "/charts/sea.bmp", "/charts/sea.bmp"},                 // a route not saved yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chartNameFor(QString::fromLatin1(c.route), QString::fromLatin1(c.chart)),
                  QString::fromLatin1(c.named))
            << c.route << ' ' << c.chart;
    }
}

// The window and the command line take a chart the same way, and only a drawn one.
TEST(CoastChart, TheRouteTakesTheChartOnlyWhenItIsDrawn) {
    QTemporaryDir dir;
    const QString route = dir.filePath(QStringLiteral("seto.nvd"));
    const QString bmp = dir.filePath(QStringLiteral("seto.bmp"));
    RouteData nowhere = takamatsuRoute();
    for (int n = 1; n <= nowhere.MAX_PORT; ++n) {
        nowhere.port[n].latitude.clear();
    }
    nowhere.location[1].longitude.clear();
    nowhere.sightseeingPoint[1].longitude.clear();
    const struct {
        const char* what;
        RouteData data;
        QString gmt;
        CoastDrawing::Problem problem;
        const char* said;
    } cases[] = {
        {"no gmt", takamatsuRoute(), QString(), CoastDrawing::Problem::NoGmt,
         "Debian のパッケージ gmt、gmt-gshhg-high、ghostscript"},
        {"gmt not there", takamatsuRoute(), dir.filePath(QStringLiteral("no-gmt")),
         CoastDrawing::Problem::NoGmt, "apt-get install gmt gmt-gshhg-high ghostscript"},
        {"no place on the earth", nowhere, QString(), CoastDrawing::Problem::NoPlaces,
         "緯度・経度がわからない"},
    };
    for (const auto& c : cases) {
        RouteData d = c.data;
        const CoastDrawing drawn = chartRouteFromCoast(d, route, bmp, c.gmt);
        EXPECT_EQ(drawn.problem, c.problem) << c.what;
        EXPECT_FALSE(drawn.ok()) << c.what;
        EXPECT_TRUE(coastChartMessage(drawn).contains(QString::fromUtf8(c.said)))
            << coastChartMessage(drawn).toStdString();
        EXPECT_EQ(d, c.data) << c.what;
        EXPECT_FALSE(QFileInfo::exists(bmp)) << c.what;
    }
    EXPECT_EQ(coastChartMessage(CoastDrawing{}), QString());

    const QString gmt = findGmt();
    if (gmt.isEmpty()) {
        GTEST_SKIP() << "gmt is not installed (scripts/setup-deps.sh installs it)";
    }
    RouteData d = takamatsuRoute();
    const CoastDrawing drawn = chartRouteFromCoast(d, route, bmp, gmt);
    ASSERT_TRUE(drawn.ok()) << drawn.error.toStdString();
    EXPECT_EQ(drawn.problem, CoastDrawing::Problem::None);
    RouteData want = takamatsuRoute();
    placeOnChart(want, *chartAroundRoute(want, 1024, 768));
    want.MAPPATH = QStringLiteral("seto.bmp");
    EXPECT_EQ(d, want);
    // A second chart at the same place is refused, and the route keeps the first.
    const CoastDrawing again = chartRouteFromCoast(d, route, bmp, gmt);
    EXPECT_EQ(again.problem, CoastDrawing::Problem::Taken);
    EXPECT_TRUE(coastChartMessage(again).startsWith(
        QStringLiteral("同じ名前のファイルがすでにあります。海図は別の名前で作成してください。\r") +
        bmp))
        << coastChartMessage(again).toStdString();
    EXPECT_EQ(d, want);
}

}  // namespace
}  // namespace navello
