// Ship markers: the picture blitted for a heading is the hull drawn turned to it.
#include "monitor/shipmarker.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace navello {
namespace {

// Pixels whose colours differ by more than anti-aliasing can explain.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                           std::abs(p.blue() - q.blue())}) > 90
                     ? 1
                     : 0;
        }
    }
    return n;
}

TEST(ShipMarker, EveryHeadingLooksAsTheHullDrawnTurned) {
    for (const double heading : {0.0, 37.0, 90.0, -135.0, 180.0, 271.0}) {
        SCOPED_TRACE(heading);
        QGraphicsScene scene(0, 0, 40, 40);
        auto* marker = new ShipMarker;
        scene.addItem(marker);
        marker->setPos(20, 20);
        marker->setHeading(heading);
        QImage blitted(40, 40, QImage::Format_RGB32);
        blitted.fill(Qt::white);
        {
            QPainter painter(&blitted);
            scene.render(&painter, QRectF(0, 0, 40, 40), scene.sceneRect());
        }
        // The same hull drawn as a path at the step's heading.
        QImage drawn(40, 40, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(20, 20);
            painter.rotate(std::lround(heading / 5) * 5.0);
            painter.setPen(QPen(QColor(20, 20, 20), 1));
            painter.setBrush(QColor(255, 220, 40));
            painter.drawPolygon(ShipMarker::hull());
        }
        EXPECT_LE(differingPixels(blitted, drawn), 4);
        // And it is there: the hull's yellow at the ship's place.
        EXPECT_EQ(blitted.pixelColor(20, 20), QColor(255, 220, 40));
        EXPECT_TRUE(marker->sceneBoundingRect().contains(
            marker->scenePos() + QTransform().rotate(heading).map(QPointF(8, 0))));
    }
}

}  // namespace
}  // namespace navello
