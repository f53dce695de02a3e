// Ship markers drawn from pictures rendered once per heading and pixel density.
#include "monitor/shipmarker.h"

#include "platform/core/twips.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <array>
#include <cmath>
#include <memory>

namespace navello {
namespace {

constexpr double kShipLength = 260;  // twips, bow to stern
constexpr double kStepDegrees = 360.0 / ShipMarker::kHeadingSteps;

const QColor kHullColour(255, 220, 40);
const QColor kOutlineColour(20, 20, 20);

// The hull turned to a heading step.
QPolygonF turnedHull(int step) {
    return QTransform().rotate(step * kStepDegrees).map(ShipMarker::hull());
}

void drawHull(QPainter& painter, const QPolygonF& hull) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOutlineColour, 1));
    painter.setBrush(kHullColour);
    painter.drawPolygon(hull);
}

// Where each step's picture lies around the ship (the outline's half width
// and a pixel of anti-aliasing around the hull).
const std::array<QRectF, ShipMarker::kHeadingSteps>& stepBounds() {
    static const auto bounds = [] {
        std::array<QRectF, ShipMarker::kHeadingSteps> b;
        for (int s = 0; s < ShipMarker::kHeadingSteps; ++s) {
            const QRectF r = turnedHull(s).boundingRect().adjusted(-1.5, -1.5, 1.5, 1.5);
            b[size_t(s)] = QRectF(QPointF(std::floor(r.left()), std::floor(r.top())),
                                  QPointF(std::ceil(r.right()), std::ceil(r.bottom())));
        }
        return b;
    }();
    return bounds;
}

// One picture per heading step, at one pixel density.
struct HullPictures {
    qreal ratio = 0;
    std::array<QPixmap, ShipMarker::kHeadingSteps> pictures;

    explicit HullPictures(qreal r) : ratio(r) {
        for (int s = 0; s < ShipMarker::kHeadingSteps; ++s) {
            const QRectF at = stepBounds()[size_t(s)];
            QImage image((at.size() * r).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(r);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.translate(-at.topLeft());
                drawHull(painter, turnedHull(s));
            }
            pictures[size_t(s)] = QPixmap::fromImage(image);
        }
    }
};

// The pictures for the density a paint asks for; made on the first paint at it.
const HullPictures& picturesAt(qreal ratio) {
    static std::unique_ptr<HullPictures> made;
    if (!made || made->ratio != ratio) {
        made = std::make_unique<HullPictures>(ratio);
    }
    return *made;
}

}  // namespace

ShipMarker::ShipMarker() = default;

QPolygonF ShipMarker::hull() {
    const double l = kShipLength / kTwipsPerPixel / 2;
    const double w = l * 0.42;
    return QPolygonF({QPointF(l, 0), QPointF(l * 0.35, -w), QPointF(-l, -w * 0.8),
                      QPointF(-l, w * 0.8), QPointF(l * 0.35, w)});
}

void ShipMarker::setHeading(double degrees) {
    const int step =
        (int(std::lround(degrees / kStepDegrees)) % kHeadingSteps + kHeadingSteps) % kHeadingSteps;
    heading_ = degrees;
    if (step != step_) {
        prepareGeometryChange();  // and the new picture painted
        step_ = step;
        update();
    }
}

QRectF ShipMarker::boundingRect() const {
    return stepBounds()[size_t(step_)];
}

void ShipMarker::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // On a screen the picture is blitted; a printer or a scaled render gets
    // the outline itself, sharp at any resolution.
    if (painter->worldTransform().type() > QTransform::TxTranslate) {
        painter->save();
        drawHull(*painter, turnedHull(step_));
        painter->restore();
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(boundingRect().topLeft(), picturesAt(ratio).pictures[size_t(step_)]);
}

}  // namespace navello
