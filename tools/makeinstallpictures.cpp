// Draws the installer's pictures: one ship at sea per wizard page (344 x 144
// pixels, pages 2 and 3 344 x 116), at six times of the voyage's day, and a
// small compass rose; 256-colour bitmaps. Usage: makeinstallpictures <output dir>.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Paints six sea scenes and a compass rose and writes them as palette bitmaps. main calls
// compassRose once and shipAtSea for the indices 0 to 5; the index picks a Scene row, the
// picture's height and the number in the file name. Both painters work on a 32-bit image and
// convert it at the end, because QPainter cannot draw on an indexed one. Nothing is random, so
// each run paints the same shapes.
struct Scene {
    QColor skyTop, skyBottom, sea, seaDark, hull;
    double shipAt;  // 0..1 across the picture
    bool sun;
};

QImage shipAtSea(int index) {
    // Row order is page order: shipAt grows from 0.18 to 0.82, so the ship moves to the right from
    // page to page. The index is not checked, so a new page needs a row here and a higher loop
    // limit in main.
    static const Scene scenes[] = {
        {{40, 60, 120}, {230, 150, 110}, {40, 70, 120}, {20, 40, 80}, {30, 30, 40}, 0.18, true},
        {{90, 150, 220},
         {190, 220, 240},
         {40, 110, 170},
         {25, 70, 120},
         {250, 250, 250},
         0.32,
         false},
        {{70, 140, 220},
         {170, 210, 240},
         {30, 100, 160},
         {20, 60, 110},
         {250, 250, 250},
         0.46,
         false},
        {{80, 150, 210},
         {210, 225, 235},
         {35, 95, 150},
         {20, 60, 100},
         {240, 240, 240},
         0.58,
         false},
        {{60, 80, 150}, {250, 170, 90}, {60, 80, 120}, {30, 40, 70}, {40, 40, 50}, 0.7, true},
        {{15, 20, 60}, {70, 60, 120}, {20, 30, 60}, {10, 15, 35}, {230, 220, 120}, 0.82, false},
    };
    const Scene& s = scenes[index];
    const int height = index == 1 || index == 2 ? 116 : 144;
    QImage image(344, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is placed from the horizon, so both heights work: 144 gives 79 and 116
    // gives 63.
    const int horizon = height * 55 / 100;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(1, s.skyBottom);
    p.fillRect(0, 0, 344, horizon, sky);
    QLinearGradient sea(0, horizon, 0, height);
    sea.setColorAt(0, s.sea);
    sea.setColorAt(1, s.seaDark);
    p.fillRect(0, horizon, 344, height - horizon, sea);
    if (s.sun) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 150));
        // The sun mirrors the ship's place: a ship at 0.18 puts it at 0.82 of the width. Its lower
        // edge reaches 6 pixels below the horizon, over the sea already painted.
        p.drawEllipse(QPointF(344 * (1 - s.shipAt), horizon - 8), 14, 14);
    }
    // Waves: short light strokes.
    p.setPen(QPen(s.sea.lighter(140), 1));
    // The multipliers scatter the strokes without a random source. The remainder keeps y between
    // horizon + 6 and height - 3, inside the sea.
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 83) % 344;
        const int y = horizon + 6 + (i * 37) % (height - horizon - 8);
        p.drawLine(x, y, x + 8, y);
    }
    // The ship: hull, two decks, a funnel, and its wake.
    const double x = 344 * s.shipAt;
    // The waterline lies about a third of the way down the sea; for height 144 it is 79 + 65 *
    // 0.35 = 101.75.
    const double water = horizon + (height - horizon) * 0.35;
    QPainterPath hull;
    hull.moveTo(x - 60, water - 12);
    hull.lineTo(x + 70, water - 12);
    hull.lineTo(x + 58, water + 2);
    hull.lineTo(x - 54, water + 2);
    hull.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.hull);
    p.drawPath(hull);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(x - 54, water - 2, 112, 4));
    p.setBrush(s.hull.lighter(110));
    p.drawRect(QRectF(x - 40, water - 22, 80, 10));
    p.drawRect(QRectF(x - 26, water - 30, 50, 8));
    p.setBrush(QColor(30, 80, 160));
    p.drawRect(QRectF(x + 2, water - 42, 12, 12));
    p.setBrush(QColor(250, 250, 210));
    for (int w = 0; w < 7; ++w) {
        p.drawRect(QRectF(x - 36 + w * 11, water - 19, 5, 3));
    }
    p.setPen(QPen(QColor(230, 240, 250, 200), 2));
    // The wake trails to the left, since the ship travels to the right.
    p.drawLine(QPointF(x - 60, water + 3), QPointF(x - 120, water + 8));
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8);
}

QImage compassRose() {
    QImage image(72, 72, QImage::Format_RGB32);
    image.fill(QColor(236, 233, 216));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle, each turn at the end of the loop swings the same upright
    // point a quarter further; the first, red one points up.
    p.translate(36, 36);
    p.setPen(QPen(QColor(40, 60, 110), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 30, 30);
    for (int i = 0; i < 4; ++i) {
        QPainterPath point;
        point.moveTo(0, -28);
        point.lineTo(6, 0);
        point.lineTo(-6, 0);
        point.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(190, 40, 40) : QColor(40, 60, 110));
        p.drawPath(point);
        p.rotate(90);
    }
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeinstallpictures <output dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = compassRose().save(out.filePath(QStringLiteral("image2.bmp")), "BMP");
    for (int i = 0; i < 6; ++i) {
        // Saving comes before ok in the condition, so one failed picture does not keep the others
        // from being tried.
        ok = shipAtSea(i).save(out.filePath(QStringLiteral("ship%1.bmp").arg(i)), "BMP") && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "makeinstallpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
