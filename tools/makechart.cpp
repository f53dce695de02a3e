// Draws the sample route's chart bitmap and ship pictures from a drawing list
// (sample/chart.def): sea, coastlines from a small polygon set, islands, a
// graticule and sea names on an equirectangular chart whose pixels match the
// coordinates in the route file. Usage: makechart <chart.def> <output dir>.
#include "tools/renderfonts.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Turns a text list of shapes into one chart bitmap and one bitmap per ship. main picks the fonts
// before the application exists, checks them once it does, and then has readDrawing parse the
// whole list into a Drawing. Land and labels stay in degrees there, so the projection line may
// come after them; drawChart puts them through Projection when the size is known. drawShip needs
// no projection and works from a ship's colours and kind alone. A line that is not understood ends
// the run before a picture is saved.
struct Projection {
    double west = 0, north = 0, east = 0, south = 0;
    int width = 0, height = 0;
    // Linear in both directions, with y counted down from the north edge: with west 132, east 134
    // and width 800, longitude 133 lands on x = 1 * 800 / 2 = 400. East must differ from west and
    // north from south, since both differences are divisors.
    QPointF toPixel(double lon, double lat) const {
        return {(lon - west) * width / (east - west), (north - lat) * height / (north - south)};
    }
};

struct ShipPicture {
    QString file;
    QColor hull, superstructure, funnel;
    QString kind;
};

struct Drawing {
    Projection projection;
    double graticule = 0.5;
    QList<QPolygonF> land;  // in degrees
    struct Label {
        double lon, lat;
        QString text;
    };
    QList<Label> labels;
    QList<ShipPicture> ships;
};

// Gives up at the first line it cannot use, with the reason in error; on success error is left
// untouched.
std::optional<Drawing> readDrawing(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return std::nullopt;
    }
    Drawing d;
    QTextStream in(&file);
    QPolygonF polygon;
    bool inPolygon = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A word that is absent or not a number reads as 0, so the branches below check the word
        // count before they use it.
        auto num = [&](int i) { return w.value(i).toDouble(); };
        // Points carry no keyword, so this state is tested before the keywords are; the closing
        // "end" is the one word looked for here.
        if (inPolygon) {
            if (w[0] == QLatin1String("end")) {
                d.land.append(polygon);
                polygon.clear();
                inPolygon = false;
            } else if (w.size() == 2) {
                polygon.append(QPointF(num(0), num(1)));
            } else {
                error = QStringLiteral("line %1: a point wants longitude and latitude").arg(lineNo);
                return std::nullopt;
            }
        } else if (w[0] == QLatin1String("projection") && w.size() == 7) {
            d.projection = {num(1), num(2), num(3), num(4), int(num(5)), int(num(6))};
        } else if (w[0] == QLatin1String("graticule") && w.size() == 2) {
            d.graticule = num(1);
        } else if (w[0] == QLatin1String("polygon")) {
            inPolygon = true;
        } else if (w[0] == QLatin1String("ellipse") && w.size() >= 5) {
            // Centre and half-axes are in degrees. The 48 corners are 7.5 degrees apart: k = 12
            // gives a right angle, the point one half-axis north of the centre.
            QPolygonF e;
            for (int k = 0; k < 48; ++k) {
                const double a = 2 * M_PI * k / 48;
                e.append(QPointF(num(1) + num(3) * std::cos(a), num(2) + num(4) * std::sin(a)));
            }
            d.land.append(e);
        } else if (w[0] == QLatin1String("label") && w.size() == 4) {
            // The line is split at spaces, so a label's text has to be a single word to keep the
            // count at four.
            d.labels.append({num(1), num(2), w[3]});
        } else if (w[0] == QLatin1String("ship") && w.size() == 12) {
            auto colour = [&](int i) {
                return QColor(int(num(i)), int(num(i + 1)), int(num(i + 2)));
            };
            // The twelve words are the keyword, the file, three colours of three numbers each
            // (starting at words 2, 5 and 8) and the kind.
            d.ships.append({w[1], colour(2), colour(5), colour(8), w[11]});
        } else {
            error = QStringLiteral("line %1: not understood: %2").arg(lineNo).arg(line);
            return std::nullopt;
        }
    }
    // Both sizes start at 0, so this catches a list without a projection line as well as one with
    // an unusable size.
    if (d.projection.width <= 0 || d.projection.height <= 0) {
        error = QStringLiteral("no projection line");
        return std::nullopt;
    }
    return d;
}

QString degreeText(double value, bool latitude) {
    // The small addition keeps a sum such as 33.9999999999, left by repeated steps, from being cut
    // to 33. A value of 34.5 gives 34 and 30 minutes, written 34°30'N.
    const int whole = int(std::floor(value + 1e-9));
    const int minutes = int(std::lround((value - whole) * 60));
    const QChar hemisphere = latitude ? QLatin1Char('N') : QLatin1Char('E');
    return minutes == 0 ? QStringLiteral("%1°%2").arg(whole).arg(hemisphere)
                        : QStringLiteral("%1°%2'%3").arg(whole).arg(minutes).arg(hemisphere);
}

QImage drawChart(const Drawing& d) {
    const Projection& p = d.projection;
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sea(0, 0, 0, p.height);
    sea.setColorAt(0, QColor(150, 196, 226));
    sea.setColorAt(1, QColor(96, 150, 196));
    painter.fillRect(image.rect(), sea);

    QPainterPath land;
    for (const QPolygonF& degrees : d.land) {
        QPolygonF pixels;
        for (const QPointF& point : degrees) {
            pixels.append(p.toPixel(point.x(), point.y()));
        }
        land.addPolygon(pixels);
        // addPolygon leaves the outline open; closing it gives the coast a stroke on its last side
        // too.
        land.closeSubpath();
    }
    // The default odd-even rule would leave a hole of sea where two overlapping shapes cover each
    // other.
    land.setFillRule(Qt::WindingFill);
    // Shallows first: a wide pale band along every coast.
    painter.setPen(QPen(QColor(176, 214, 236), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // No brush is set yet, so this strokes the outline alone. The land painted next hides the
    // inner half of the 9 pixel band and leaves about 4 pixels on the sea side.
    painter.drawPath(land);
    painter.setPen(QPen(QColor(110, 96, 60), 1.2));
    painter.setBrush(QColor(222, 214, 170));
    painter.drawPath(land);

    painter.setPen(QPen(QColor(255, 255, 255, 150), 0.8, Qt::DashLine));
    QFont small(QStringLiteral("Liberation Sans"), 7);
    painter.setFont(small);
    const double step = d.graticule;
    // Starts at the first multiple of the step inside the chart: west 132.3 with step 0.5 gives
    // ceil(264.6) * 0.5 = 132.5. Latitudes below run the other way, from the north edge down,
    // hence floor there.
    for (double lon = std::ceil(p.west / step) * step; lon < p.east; lon += step) {
        const double x = p.toPixel(lon, p.north).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, p.height));
        painter.drawText(QPointF(x + 3, 10), degreeText(lon, false));
    }
    for (double lat = std::floor(p.north / step) * step; lat > p.south; lat -= step) {
        const double y = p.toPixel(p.west, lat).y();
        painter.drawLine(QPointF(0, y), QPointF(p.width, y));
        painter.drawText(QPointF(3, y - 3), degreeText(lat, true));
    }

    QFont names(QStringLiteral("IPAPMincho"), 10);
    names.setItalic(true);
    painter.setFont(names);
    painter.setPen(QColor(30, 70, 120));
    for (const auto& label : d.labels) {
        const QPointF at = p.toPixel(label.lon, label.lat);
        // The box is centred on the label's position, so the text is centred there whatever its
        // length.
        const QRectF box(at.x() - 60, at.y() - 10, 120, 20);
        painter.drawText(box, Qt::AlignCenter, label.text);
    }
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1 pixel pen on pixel centres, so the frame fills the
    // outermost pixels.
    painter.drawRect(QRectF(0.5, 0.5, p.width - 1, p.height - 1));
    return image;
}

QImage drawShip(const ShipPicture& s) {
    const int w = 320, h = 180;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(120, 180, 235));
    // Two stops this close together make the hard edge of the horizon, at about y = 112 of 180.
    sky.setColorAt(0.62, QColor(205, 228, 245));
    sky.setColorAt(0.63, QColor(40, 100, 160));
    sky.setColorAt(1, QColor(20, 60, 110));
    painter.fillRect(image.rect(), sky);

    const double water = h * 0.66;
    const bool big = s.kind == QLatin1String("cruise") || s.kind == QLatin1String("ferry");
    const double left = big ? 20 : 60, right = big ? 300 : 260;
    const double hullTop = water - (big ? 34 : 22);
    QPainterPath hull;
    hull.moveTo(left + 12, water + 8);
    hull.lineTo(left, hullTop);
    hull.lineTo(right, hullTop - 4);
    hull.lineTo(right - 26, water + 8);
    hull.closeSubpath();
    painter.setPen(QPen(QColor(30, 30, 40), 1));
    painter.setBrush(s.hull);
    painter.drawPath(hull);
    // Boot topping.
    painter.setBrush(QColor(150, 30, 30));
    painter.drawRect(QRectF(left + 10, water, right - left - 38, 8));

    const int decks = s.kind == QLatin1String("cruise")  ? 4
                      : s.kind == QLatin1String("ferry") ? 3
                                                         : 2;
    // top climbs 13 pixels per deck and ends as the roof the funnel stands on: for a cruise ship
    // 84.8 - 4 * 13 = 32.8.
    double top = hullTop;
    for (int k = 0; k < decks; ++k) {
        // Each deck is 10 pixels further in at both ends than the one below, which gives the
        // stepped outline.
        const double inset = 22 + k * 10 + (big ? 0 : 10);
        const QRectF deck(left + inset, top - 13, right - left - inset * 2 + (k == 0 ? 10 : 0), 13);
        painter.setBrush(s.superstructure);
        painter.drawRect(deck);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 60, 90));
        for (double x = deck.left() + 5; x < deck.right() - 6; x += 9) {
            painter.drawRect(QRectF(x, deck.top() + 4, 5, 4));
        }
        // Puts back the outline that the windows switched off, for the next deck and for the
        // funnel.
        painter.setPen(QPen(QColor(30, 30, 40), 1));
        top -= 13;
    }
    const double funnelX = left + (right - left) * 0.58;
    QPainterPath funnel;
    funnel.moveTo(funnelX, top);
    funnel.lineTo(funnelX + 6, top - 24);
    funnel.lineTo(funnelX + 30, top - 24);
    funnel.lineTo(funnelX + 30, top);
    funnel.closeSubpath();
    painter.setBrush(s.funnel);
    painter.drawPath(funnel);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    for (int k = 0; k < 5; ++k) {
        painter.drawLine(QPointF(right - 40 - k * 35, water + 14 + k % 2 * 6),
                         QPointF(right - 10 - k * 35, water + 14 + k % 2 * 6));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Text needs fonts, and fonts need a (screenless) application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to come before the application is made, so that Qt finds this font configuration when it
    // starts.
    if (!navello::useRenderFonts("makechart")) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makechart <chart.def> <output dir>\n");
        return 2;
    }
    // Font lookups need the application, so this check cannot move up to the other one.
    if (!navello::familiesResolve(
            "makechart", {{"Liberation Sans", "Liberation Sans"}, {"IPAPMincho", "IPAPMincho"}})) {
        return 1;
    }
    QString error;
    const auto drawing = readDrawing(QString::fromLocal8Bit(argv[1]), error);
    if (!drawing) {
        std::fprintf(stderr, "makechart: %s: %s\n", argv[1], qPrintable(error));
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!drawChart(*drawing).save(out.filePath(QStringLiteral("setouchi.bmp")), "BMP")) {
        std::fprintf(stderr, "makechart: cannot write into %s\n", argv[2]);
        return 1;
    }
    // Ships are written as BMP whatever ending the list gives the file, and the first failure
    // stops the run. Exit code 2 stands for bad arguments or a bad list, 1 for fonts or writing.
    for (const ShipPicture& ship : drawing->ships) {
        if (!drawShip(ship).save(out.filePath(ship.file), "BMP")) {
            std::fprintf(stderr, "makechart: cannot write %s\n", qPrintable(ship.file));
            return 1;
        }
    }
    return 0;
}
