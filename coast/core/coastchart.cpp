// Coast charts: the projection, the box around a route and the gmt run.
#include "coast/core/coastchart.h"

#include "base/numeric.h"
#include "platform/core/twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace navello {

namespace {

// Turns a route's latitudes and longitudes into a chart: it boxes the usable points, fits a
// spherical Mercator projection to the box, has gmt draw the coast on it as a BMP, then writes
// each point's X and Y in twips on the same projection. The MercatorChart value ties the steps
// together, since the picture and the points match only when both come from one chart.
// chartRouteFromCoast runs the whole sequence of plan, draw and take, and touches the route only
// after the picture is in place. Failures come back as a CoastDrawing whose error text is empty on
// success.
constexpr double kRadian = M_PI / 180;
// Beyond this the Mercator projection runs away; no ferry sails there.
constexpr double kMostLatitude = 80;
// The least span shown, in degrees of longitude: a route of one port still
// gets its harbour drawn.
constexpr double kLeastSpan = 0.05;

// Spherical Mercator height in radians: 0 at the equator, negative to the south, about 0.881 at 45
// degrees and 2.436 at 80. It grows without limit towards the poles, so callers keep latitudes
// within kMostLatitude.
double mercatorY(double latitude) {
    return std::log(std::tan(M_PI / 4 + latitude * kRadian / 2));
}

// Exact inverse of mercatorY, back to degrees; it lets chart edges worked out in Mercator units be
// given as parallels.
double latitudeOf(double mercator) {
    return (2 * std::atan(std::exp(mercator)) - M_PI / 2) / kRadian;
}

// The chart's points of a route: their X and Y, writable when the route is.
template <class S>
struct Place {
    QString code;
    // These four point into the route's own entries, so a Place is good only while the route lives
    // and its lists are not resized.
    S* x;
    S* y;
    const QString* longitude;
    const QString* latitude;
};

// Const data gives read-only X and Y, so one walk serves both the readers and placeOnChart.
template <class Data, class S = std::conditional_t<std::is_const_v<Data>, const QString, QString>>
std::vector<Place<S>> placesOf(Data& data) {
    std::vector<Place<S>> all;
    // Entry 0 is skipped, as numbering starts at 1, and the second bound guards against a count
    // larger than the list. The order ports, locations, sightseeing points carries through to the
    // results of placeOnChart and pixelsOnChart.
    for (int n = 1; n <= data.MAX_PORT && n < data.port.size(); ++n) {
        auto& p = data.port[n];
        all.push_back({p.code, &p.x, &p.y, &p.longitude, &p.latitude});
    }
    for (int n = 1; n <= data.MAX_LOCATE && n < data.location.size(); ++n) {
        auto& p = data.location[n];
        all.push_back({p.code, &p.x, &p.y, &p.longitude, &p.latitude});
    }
    for (int n = 1; n <= data.MAX_SIGHTSEEING && n < data.sightseeingPoint.size(); ++n) {
        auto& p = data.sightseeingPoint[n];
        all.push_back({p.code, &p.x, &p.y, &p.longitude, &p.latitude});
    }
    return all;
}

// A place's longitude and latitude when both are numbers on the earth.
template <class S>
std::optional<QPointF> earthOf(const Place<S>& p) {
    const auto lon = numericValue(p.longitude->trimmed());
    const auto lat = numericValue(p.latitude->trimmed());
    // Both limits are inclusive: latitude 80 is accepted and 80.1 is not. A point that fails here
    // takes no part in the box and is not moved on the chart.
    if (!lon || !lat || std::abs(*lon) > 180 || std::abs(*lat) > kMostLatitude) {
        return std::nullopt;
    }
    return QPointF(*lon, *lat);
}

// The width and height a BMP file's header gives, or nothing.
std::optional<std::pair<int, int>> bitmapSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Thirty bytes reach just past the last field needed: width at offset 18, height at 22, bits
    // per pixel at 28. Anything but 24 bits per pixel counts as unreadable.
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM") ||
        qFromLittleEndian<quint16>(header.constData() + 28) != 24) {
        return std::nullopt;
    }
    // A BMP stored top row first has a negative height, so the sign is dropped.
    return std::pair(int(qFromLittleEndian<qint32>(header.constData() + 18)),
                     int(std::abs(qFromLittleEndian<qint32>(header.constData() + 22))));
}

}  // namespace

QPointF MercatorChart::pixelOf(double longitude, double latitude) const {
    // Y is measured down from the north edge, so a more southerly point gets a larger Y. Points
    // outside the chart are not clipped and give negative or oversized values.
    return QPointF((longitude - west) * kRadian * pixelsPerRadian,
                   (mercatorY(north) - mercatorY(latitude)) * pixelsPerRadian);
}

QPointF MercatorChart::twipsOf(double longitude, double latitude) const {
    return pixelsToTwipsF(pixelOf(longitude, latitude));
}

std::optional<MercatorChart> chartAroundRoute(const RouteData& route, int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // The box starts inside out, so the first usable point sets all four sides. If there is none,
    // west stays at 180 and east at -180, which the test after the loop catches.
    double west = 180, east = -180, south = 90, north = -90;
    for (const auto& p : placesOf(route)) {
        if (const auto e = earthOf(p)) {
            west = std::min(west, e->x()), east = std::max(east, e->x());
            south = std::min(south, e->y()), north = std::max(north, e->y());
        }
    }
    if (west > east) {
        return std::nullopt;
    }
    // The points fill the middle eight tenths of the chart's width or height,
    // whichever they reach first.
    const double spanX = std::max((east - west) * kRadian, kLeastSpan * kRadian);
    // The tiny floor only prevents a division by zero when all points share a parallel; the scale
    // then comes from the width.
    const double spanY = std::max(mercatorY(north) - mercatorY(south), 1e-9);
    MercatorChart c;
    c.width = width, c.height = height;
    // The smaller scale wins so that both directions fit. For points from 130 to 140 degrees on a
    // 1024-pixel width, where the width decides, 819.2 pixels cover 10 degrees, the edges fall at
    // 128.75 and 141.25, and the westmost point lands at x = 102.4.
    c.pixelsPerRadian = std::min(width * 0.8 / spanX, height * 0.8 / spanY);
    const double middleX = (west + east) / 2;
    // The vertical middle is taken in Mercator units, not degrees; the mean latitude would leave
    // unequal margins above and below.
    const double middleY = (mercatorY(south) + mercatorY(north)) / 2;
    const double halfX = width / 2.0 / c.pixelsPerRadian / kRadian;
    const double halfY = height / 2.0 / c.pixelsPerRadian;
    c.west = middleX - halfX, c.east = middleX + halfX;
    c.south = latitudeOf(middleY - halfY), c.north = latitudeOf(middleY + halfY);
    // The widened edges must themselves stay on the map. Points at -179 and 179 span 358 degrees,
    // which the margins widen to 447.5, so no chart is made.
    if (c.west < -180 || c.east > 180 || c.south < -kMostLatitude || c.north > kMostLatitude) {
        return std::nullopt;
    }
    return c;
}

QStringList placeOnChart(RouteData& data, const MercatorChart& chart) {
    QStringList unplaced;
    for (const auto& p : placesOf(data)) {
        const auto e = earthOf(p);
        if (!e) {
            unplaced.append(p.code);
            continue;
        }
        // X and Y are stored as text in whole twips; a point without usable coordinates was passed
        // over above and keeps its old values.
        const QPointF t = chart.twipsOf(e->x(), e->y());
        *p.x = QString::number(qRound(t.x()));
        *p.y = QString::number(qRound(t.y()));
    }
    return unplaced;
}

QList<QPointF> pixelsOnChart(const RouteData& data, const MercatorChart& chart) {
    QList<QPointF> pixels;
    for (const auto& p : placesOf(data)) {
        if (const auto e = earthOf(p)) {
            pixels.append(chart.pixelOf(e->x(), e->y()));
        }
    }
    return pixels;
}

QStringList gmtChartArguments(const MercatorChart& c) {
    // At 100 dots an inch the map's width in inches makes its width in pixels.
    const auto degrees = [](double v) { return QString::number(v, 'f', 10); };
    // The region is west/east/south/north in fixed notation. A 1024-pixel width becomes 10.2400
    // inches, and the sphere matches the formula in mercatorY; on an ellipsoid the drawn parallels
    // would drift from the placed points.
    return {QStringLiteral("-R%1/%2/%3/%4")
                .arg(degrees(c.west), degrees(c.east), degrees(c.south), degrees(c.north)),
            QStringLiteral("-JM%1i").arg(QString::number(c.width / 100.0, 'f', 4)),
            QStringLiteral("--PROJ_ELLIPSOID=Sphere")};
}

QString findGmt() {
    return QStandardPaths::findExecutable(QStringLiteral("gmt"));
}

QString gmtMissingText() {
    return QStringLiteral(
        "the coast chart needs gmt, its coastline data and Ghostscript: install the Debian "
        "packages gmt, gmt-gshhg-high and ghostscript (apt-get install gmt gmt-gshhg-high "
        "ghostscript)");
}

CoastDrawing drawCoastChart(const MercatorChart& c, const QString& gmt, const QString& bmpPath,
                            int timeoutMs) {
    using Problem = CoastDrawing::Problem;
    if (gmt.isEmpty()) {
        return {gmtMissingText(), Problem::NoGmt};
    }
    const QFileInfo out(bmpPath);
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    if (out.exists() || out.isSymLink()) {
        return {QStringLiteral("%1: a file of that name is already there").arg(bmpPath),
                Problem::Taken};
    }
    // gmt keeps its session beside the picture, in a folder of its own.
    QTemporaryDir work(out.absoluteDir().filePath(QStringLiteral(".coastchart-XXXXXX")));
    if (!work.isValid()) {
        return {QStringLiteral("%1: cannot write there").arg(out.absolutePath()), Problem::Failed};
    }
    // psconvert's rounded crop (A+r) keeps the picture exactly the map; the
    // full coastline where it is installed, else the best there is.
    const QStringList args = QStringList{QStringLiteral("coast")} + gmtChartArguments(c) +
                             QStringList{
                                 QStringLiteral("-Df+f"),
                                 QStringLiteral("-Gtan"),
                                 QStringLiteral("-Slightblue"),
                                 QStringLiteral("-W0.3p"),
                                 QStringLiteral("--PS_CONVERT=A+r,E100"),
                                 QStringLiteral("-bmp"),
                                 QStringLiteral("coast"),
                             };
    QProcess process;
    // The output name "coast" is relative, so the picture lands in the temporary folder, which is
    // removed with its contents on every return.
    process.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps gmt from opening the finished picture in a viewer.
    env.insert(QStringLiteral("GMT_END_SHOW"), QStringLiteral("off"));
    env.insert(QStringLiteral("GMT_TMPDIR"), work.path());
    env.insert(QStringLiteral("GMT_USERDIR"), work.path());
    process.setProcessEnvironment(env);
    process.start(gmt, args);
    if (!process.waitForStarted(timeoutMs)) {
        return {QStringLiteral("%1: cannot be run; %2").arg(gmt, gmtMissingText()), Problem::NoGmt};
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The killed process is given up to five seconds to end, so that it is not still writing
        // when its folder is removed.
        process.kill();
        process.waitForFinished(5000);
        return {QStringLiteral("gmt did not finish the coast chart in %1 seconds")
                    .arg(timeoutMs / 1000),
                Problem::Failed};
    }
    const QString drawn = QDir(work.path()).filePath(QStringLiteral("coast.bmp"));
    // A zero exit code alone is not enough: the picture must exist as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(drawn).isFile()) {
        const QString said = QString::fromUtf8(process.readAllStandardError().left(2000)).trimmed();
        return {QStringLiteral("gmt could not draw the coast chart%1%2; %3")
                    .arg(said.isEmpty() ? QString() : QStringLiteral(": "), said, gmtMissingText()),
                Problem::Failed};
    }
    const auto size = bitmapSize(drawn);
    // The points are placed by c's pixel size, so a picture even one pixel off is refused rather
    // than taken with shifted points.
    if (!size || size->first != c.width || size->second != c.height) {
        return {QStringLiteral("gmt drew a picture of another size than %1 x %2 pixels")
                    .arg(c.width)
                    .arg(c.height),
                Problem::Failed};
    }
    // A rename within one folder never leaves a half-written chart, nor
    // replaces a file that came in meanwhile.
    if (!QFile::rename(drawn, bmpPath)) {
        return {QStringLiteral("%1: cannot be written").arg(bmpPath), Problem::Failed};
    }
    return {};
}

QString coastChartPathFor(const QString& routePath) {
    const QFileInfo route(routePath);
    // Only the last suffix is replaced: "a.b.nvd" gives "a.b.bmp".
    return route.dir().filePath(route.completeBaseName() + QStringLiteral(".bmp"));
}

QString chartNameFor(const QString& routePath, const QString& chartPath) {
    const QString absolute = QFileInfo(chartPath).absoluteFilePath();
    if (routePath.isEmpty()) {
        return absolute;
    }
    const QString relative = QFileInfo(routePath).absoluteDir().relativeFilePath(absolute);
    // For a route in /r, /r/maps/a.bmp becomes "maps/a.bmp", while /c/a.bmp would need
    // "../c/a.bmp" and so stays absolute.
    return relative.startsWith(QLatin1String("..")) ? absolute : relative;
}

QStringList takeCoastChart(RouteData& data, const MercatorChart& chart, const QString& routePath,
                           const QString& chartPath) {
    data.MAPPATH = chartNameFor(routePath, chartPath);
    return placeOnChart(data, chart);
}

// Neither changes the route nor runs gmt. Places are checked before gmt, so a route without usable
// points reports NoPlaces even when gmt is missing too.
CoastChartPlan planCoastChart(const RouteData& data, const QString& gmt) {
    const auto chart =
        chartAroundRoute(data, kCoastChartPixels.width(), kCoastChartPixels.height());
    if (!chart) {
        return {{},
                {QStringLiteral("the route has no latitude and longitude to draw a coast chart "
                                "around"),
                 CoastDrawing::Problem::NoPlaces}};
    }
    if (gmt.isEmpty()) {
        return {*chart, {gmtMissingText(), CoastDrawing::Problem::NoGmt}};
    }
    return {*chart, {}};
}

CoastDrawing chartRouteFromCoast(RouteData& data, const QString& routePath,
                                 const QString& chartPath, const QString& gmt) {
    const CoastChartPlan plan = planCoastChart(data, gmt);
    if (!plan.problem.ok()) {
        return plan.problem;
    }
    CoastDrawing drawn = drawCoastChart(plan.chart, gmt, chartPath);
    if (drawn.ok()) {
        // Uses the very chart that was drawn. The codes of unplaced points are dropped here; a
        // caller that wants them calls takeCoastChart itself.
        takeCoastChart(data, plan.chart, routePath, chartPath);
    }
    return drawn;
}

QString coastChartMessage(const CoastDrawing& failure) {
    switch (failure.problem) {
        case CoastDrawing::Problem::None:
            return {};
        case CoastDrawing::Problem::NoPlaces:
            return QStringLiteral(
                "港・地点の緯度・経度がわからないため、海岸線から海図を作成できません。\r"
                "緯度・経度を入力してから、もう一度作成してください。");
        case CoastDrawing::Problem::NoGmt:
            return QStringLiteral(
                "海岸線から海図を作成するには、gmt とその海岸線データ、Ghostscript が必要です。\r"
                "Debian のパッケージ gmt、gmt-gshhg-high、ghostscript をインストールしてください"
                "（apt-get install gmt gmt-gshhg-high ghostscript）。");
        case CoastDrawing::Problem::Taken:
            // The path is cut out of the error by splitting at the wording drawCoastChart uses for
            // a taken name: "/r/a.bmp: a file of that name is already there" leaves "/r/a.bmp".
            // The two texts must change together.
            return QStringLiteral(
                       "同じ名前のファイルがすでにあります。海図は別の名前で作成してください。\r") +
                   failure.error.section(QStringLiteral(": a file of that name"), 0, 0);
        case CoastDrawing::Problem::Failed:
            break;
    }
    return QStringLiteral("海岸線から海図を作成できませんでした。\r") + failure.error;
}

}  // namespace navello
