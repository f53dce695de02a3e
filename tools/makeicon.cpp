// Draws the program's icon: a ship on a blue disc under a compass point, as PNG at
// 48 and 256 pixels and as SVG. Usage: makeicon <output dir>.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The icon on a 256-unit square; the SVG text below draws the same shapes.
void drawIcon(QPainter& p, double size) {
    p.setRenderHint(QPainter::Antialiasing);
    // The coordinates below are in 256 units whatever the size asked for: at 48 pixels the factor
    // is 0.1875, so the disc's 240 units become 45 pixels.
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x4f, 0x9c));
    p.drawEllipse(QRectF(8, 8, 240, 240));
    p.setBrush(QColor(0x7f, 0xb7, 0xe6));
    // Drawn before the hull, which covers its middle; the strip shows only on either side of the
    // ship.
    p.drawRect(QRectF(40, 160, 176, 10));
    QPainterPath hull;
    hull.moveTo(48, 140);
    hull.lineTo(212, 140);
    hull.lineTo(192, 172);
    hull.lineTo(64, 172);
    hull.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(hull);
    p.drawRect(QRectF(80, 112, 100, 28));
    p.setBrush(QColor(0xd0, 0x30, 0x30));
    p.drawRect(QRectF(140, 84, 22, 28));
    QPainterPath north;
    north.moveTo(128, 24);
    north.lineTo(140, 70);
    north.lineTo(116, 70);
    north.closeSubpath();
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    p.drawPath(north);
}

// Shapes are listed in the painting order of drawIcon, since later ones cover earlier ones here
// too. A change to a shape or colour there has to be repeated here: its 8 to 248 ellipse is the
// circle with centre 128 and radius 120.
const char* const kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
    "256\">\n"
    "  <circle cx=\"128\" cy=\"128\" r=\"120\" fill=\"#1e4f9c\"/>\n"
    "  <rect x=\"40\" y=\"160\" width=\"176\" height=\"10\" fill=\"#7fb7e6\"/>\n"
    "  <path d=\"M48 140 H212 L192 172 H64 Z\" fill=\"#ffffff\"/>\n"
    "  <rect x=\"80\" y=\"112\" width=\"100\" height=\"28\" fill=\"#ffffff\"/>\n"
    "  <rect x=\"140\" y=\"84\" width=\"22\" height=\"28\" fill=\"#d03030\"/>\n"
    "  <path d=\"M128 24 L140 70 H116 Z\" fill=\"#f2c94c\"/>\n"
    "</svg>\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeicon <output dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (int size : {48, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        // A new image holds undefined pixels; clearing them also keeps the corners outside the
        // disc see-through.
        image.fill(Qt::transparent);
        QPainter p(&image);
        drawIcon(p, size);
        p.end();
        // The save stands before ok, so the second size is still tried after the first has failed.
        ok = image.save(out.filePath(QStringLiteral("navello-%1.png").arg(size)), "PNG") && ok;
    }
    QFile svg(out.filePath(QStringLiteral("navello.svg")));
    ok = svg.open(QIODevice::WriteOnly) && svg.write(kSvg) > 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "makeicon: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
