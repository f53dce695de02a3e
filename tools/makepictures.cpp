// Draws the distribution pictures: the title picture "sunset.bmp" (a sunset over
// the sea, with an open sky for the welcome texts) and the information board
// picture "woodboad.bmp" (a wooden board). Usage: makepictures <output dir>.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Small fixed generator so the pictures are the same on every build.
class Lcg {
public:
    explicit Lcg(unsigned seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1103515245u + 12345u;
        return double((state_ >> 8) & 0xFFFF) / 65535.0;
    }

private:
    unsigned state_;
};

QImage sunset() {
    const int w = 640, h = 480, horizon = 318;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(28, 30, 82));
    sky.setColorAt(0.35, QColor(92, 52, 120));
    sky.setColorAt(0.65, QColor(214, 96, 78));
    sky.setColorAt(0.88, QColor(250, 168, 70));
    sky.setColorAt(1.0, QColor(255, 214, 120));
    p.fillRect(0, 0, w, horizon, sky);

    QRadialGradient glow(w / 2, horizon, 260);
    glow.setColorAt(0.0, QColor(255, 236, 170, 200));
    glow.setColorAt(1.0, QColor(255, 160, 80, 0));
    p.fillRect(0, 0, w, horizon, glow);

    Lcg rng(1997);
    for (int i = 0; i < 9; ++i) {
        const double y = 150 + rng.next() * 120;
        const double x = rng.next() * w;
        const double len = 120 + rng.next() * 200;
        QColor c(120 + int(rng.next() * 60), 50, 90, 90 + int(rng.next() * 60));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(x - len / 2, y, len, 6 + rng.next() * 10));
    }

    p.setBrush(QColor(255, 226, 140));
    p.drawEllipse(QPointF(w / 2, horizon - 8), 46, 46);

    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0.0, QColor(120, 70, 90));
    sea.setColorAt(0.25, QColor(40, 42, 88));
    sea.setColorAt(1.0, QColor(8, 16, 44));
    p.fillRect(0, horizon, w, h - horizon, sea);

    // The sun's path on the water: short bright strokes, wider towards the shore.
    for (int row = horizon + 2; row < h; row += 3) {
        const double depth = double(row - horizon) / (h - horizon);
        const int strokes = 3 + int(depth * 6);
        for (int k = 0; k < strokes; ++k) {
            const double spread = 30 + depth * 150;
            const double x = w / 2 + (rng.next() - 0.5) * 2 * spread;
            const double len = 6 + rng.next() * (18 + depth * 30);
            const int alpha = int(220 * (1.0 - depth * 0.7) * (0.5 + rng.next() * 0.5));
            p.setPen(QPen(QColor(255, 200, 110, alpha), 1.6));
            p.drawLine(QPointF(x - len / 2, row), QPointF(x + len / 2, row));
        }
    }

    // A ferry on the horizon.
    QPainterPath ship;
    ship.moveTo(430, horizon + 1);
    ship.lineTo(426, horizon - 7);
    ship.lineTo(500, horizon - 7);
    ship.lineTo(494, horizon + 1);
    ship.closeSubpath();
    ship.addRect(440, horizon - 13, 42, 6);
    ship.addRect(448, horizon - 18, 22, 5);
    ship.addRect(462, horizon - 25, 5, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 40));
    p.drawPath(ship);
    p.end();
    return image;
}

// The board: a thin dark frame (inside the text margin of 120 twips, 8 px)
// around a pale maple writing area, so that dark text reads at a glance.
QImage woodBoard() {
    const int w = 240, h = 320, frame = 5;
    QImage image(w, h, QImage::Format_RGB32);
    Lcg rng(1221);
    double phase[6];
    for (double& ph : phase) {
        ph = rng.next() * 6.283;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Grain runs across the board, bent by a few slow waves.
            const double bend =
                7 * std::sin(x / 37.0 + phase[0]) + 4 * std::sin(x / 13.0 + phase[1]);
            const double grain = std::sin((y + bend) / 3.1 + phase[2]) * 0.5 +
                                 std::sin((y + bend * 1.7) / 9.0 + phase[3]) * 0.35;
            const bool edge = x < frame || y < frame || x >= w - frame || y >= h - frame;
            if (edge) {
                const double v = 0.78 + 0.1 * grain;
                image.setPixel(x, y, qRgb(int(120 * v), int(76 * v), int(40 * v)));
            } else {
                // Light enough behind dark text: a contrast of well over 4.5 to 1.
                const double v = 0.975 + 0.02 * grain;
                image.setPixel(x, y, qRgb(int(240 * v), int(226 * v), int(198 * v)));
            }
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(214, 170, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(frame - 0.5, frame - 0.5, w - 2 * frame + 1, h - 2 * frame + 1));
    // Small nails in the frame's corners, clear of the writing area.
    p.setPen(Qt::NoPen);
    for (const QPointF& nail : {QPointF(2.5, 2.5), QPointF(w - 2.5, 2.5), QPointF(2.5, h - 2.5),
                                QPointF(w - 2.5, h - 2.5)}) {
        QRadialGradient head(nail - QPointF(0.5, 0.5), 2);
        head.setColorAt(0, QColor(230, 230, 220));
        head.setColorAt(1, QColor(90, 90, 90));
        p.setBrush(head);
        p.drawEllipse(nail, 2, 2);
    }
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures <output dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!sunset().save(out.filePath(QStringLiteral("sunset.bmp")), "BMP") ||
        !woodBoard().save(out.filePath(QStringLiteral("woodboad.bmp")), "BMP")) {
        std::fprintf(stderr, "makepictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
