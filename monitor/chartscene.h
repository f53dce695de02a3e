// The chart drawn as a scene: bitmap, seaways, port and sightseeing markers and labels,
// ship markers with their heading, and the click-reference label and frame.
#pragma once

#include "monitor/core/chartlayout.h"
#include "monitor/core/clickrequests.h"
#include "monitor/core/shiptrack.h"
#include "monitor/shipmarker.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QVector>

class QGraphicsSimpleTextItem;

namespace navello {

struct Preferences;

// A name label: an optional background box with its text, sized in twips.
class ChartLabel;

class ChartScene : public QGraphicsScene {
    Q_OBJECT
public:
    // Item kinds, kept in each clickable item's data.
    enum Kind {
        PortLabelItem = int(ChartLabelKind::Port),
        SightLabelItem = int(ChartLabelKind::Sight),
        ClickRefLabelItem = int(ChartLabelKind::ClickReference)
    };

    ChartScene(const QImage& chart, QObject* parent = nullptr);

    // BuildChart: seaways, then ports, then sightseeing points; and one ship
    // marker per ship, hidden until the first pass places it.
    void build(const RouteData& route, const Preferences& preferences);

    // The bitmap, seaways, markers and labels never move once built: drawn
    // once into one picture that the scene paints as its background. The
    // items stay for clicks and tests but paint nothing. Off, every item
    // paints itself again (for comparing the two).
    void setStaticLayerCached(bool on);
    bool staticLayerCached() const { return !staticLayer_.isNull(); }

    // Shows or hides the port and the sightseeing labels with their markers,
    // as the preferences say, keeping the cached layer of what does not move.
    void showPointLabels(bool ports, bool sights);

    // Moves and shows (or hides) every ship marker from the pass's results.
    void placeShips(const QVector<ShipTrack>& tracks);

    // The click reference's label and frame as a click left them.
    void showClickReference(const ClickReference& r, const RouteData& route);
    // What a click at the point refers to, within the chart and the screen
    // (twips; an empty screen size sets no bound).
    ClickReference clickReferenceAt(const RouteData& route, const Preferences& preferences,
                                    const QPoint& twips, const QSize& screenTwips) const;

    // Size (twips) of a label's text in the font its language asks for.
    QSize measureLabel(const QString& text, bool english, bool bold) const;

    QVector<QRect> shipMarkerRects() const;  // twips, index 0 = ship 1
    ShipMarker* shipMarker(int ship) const { return ships_.value(ship - 1); }
    // A ring around the ship's marker for a few seconds, following it.
    void highlightShip(int ship);
    QGraphicsItem* highlight() const { return highlight_; }
    ChartLabel* portLabel(int port) const { return portLabels_.value(port - 1); }
    ChartLabel* sightLabel(int sight) const { return sightLabels_.value(sight - 1); }
    ChartLabel* clickRefLabel() const { return crLabel_; }
    QGraphicsRectItem* clickRefFrame() const { return crFrame_; }
    QSize chartSize() const { return chartSize_; }  // pixels

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    QSize chartSize_;
    QImage staticLayer_;
    QVector<QGraphicsItem*> staticItems_;
    QVector<ChartLabel*> portLabels_;
    QVector<ChartLabel*> sightLabels_;
    QVector<QGraphicsRectItem*> portDots_, sightDots_;
    QVector<ShipMarker*> ships_;
    ChartLabel* crLabel_ = nullptr;
    QGraphicsEllipseItem* highlight_ = nullptr;
    QGraphicsRectItem* crFrame_ = nullptr;
};

class ChartLabel : public QGraphicsRectItem {
public:
    ChartLabel(QGraphicsItem* parent = nullptr);
    // Sets text and font; horizontal labels size to the text, vertical ones
    // are 280 wide and 280 per character high.
    void setLabel(const QString& text, const QFont& font, bool horizontal);
    // Opaque with the colour, or transparent; and the text colour.
    void setColours(const QString& background, const QString& foreground);
    void setTopLeftTwips(const QPoint& twips);
    QSize sizeTwips() const { return sizeTwips_; }
    QPoint topLeftTwips() const { return topLeft_; }
    QString text() const { return text_; }

private:
    QGraphicsSimpleTextItem* textItem_;
    QString text_;
    QSize sizeTwips_;
    QPoint topLeft_;
    bool horizontal_ = true;
};

// Picture1 on the monitor screen: shows the scene at one scene unit per
// pixel and reports clicks at the last mouse-down position, in twips.
class ChartView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ChartView(ChartScene* scene, QWidget* parent = nullptr);
    QPoint lastMouseDown() const { return lastDown_; }
    // Pixels: the part of the view the chart shows in, its scroll bars left
    // out, known before the view is first laid out on screen.
    QSize shownSize() const;

Q_SIGNALS:
    void chartClicked(const QPoint& twips);
    void chartDoubleClicked(const QPoint& twips);
    void labelClicked(int kind, int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint lastDown_;
    bool pressed_ = false;
};

}  // namespace navello
