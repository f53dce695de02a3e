// A ship's marker on the chart: the hull seen from above with its bow along the course,
// drawn from pictures rendered once per heading step.
#pragma once

#include <QGraphicsItem>
#include <QPolygonF>

namespace navello {

class ShipMarker : public QGraphicsItem {
public:
    // Headings are drawn in steps of 5 degrees: thousands of markers are
    // blitted every second, and a step is finer than the marker shows.
    static constexpr int kHeadingSteps = 72;

    ShipMarker();

    // Degrees clockwise from east on the screen, as atan2(dy, dx) gives them.
    void setHeading(double degrees);
    double heading() const { return heading_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The hull, bow to the right, centred on the origin (pixels).
    static QPolygonF hull();

private:
    double heading_ = 0;
    int step_ = 0;
};

}  // namespace navello
