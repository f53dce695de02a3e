// The chart scene and its view.
#include "monitor/chartscene.h"

#include "platform/core/twips.h"
#include "settings/core/preferences.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace navello {
namespace {

// Draws the chart with its seaways, labels, ships and click reference, and turns mouse input into
// signals. The ChartScene constructor sets up the picture and the hidden click-reference items,
// build adds the items of the route, and placeShips then moves the ship markers. The scene counts
// in pixels but route data and signals in twips, so positions are converted on the way in and out.
// setStaticLayerCached paints the visible items into one image, which drawBackground shows in
// their place. ChartView reports the label under a click, or else the point on the chart.
constexpr int kPortMarker = 100;  // twips; its corner sits 50 above and left of the point
constexpr int kSightMarker = 80;  // 40 above and left
constexpr int kShipBox = 100;     // the ship marker's corner is 50 above and left
constexpr int kFrameSize = 240;   // the click-reference highlight

QColor toColor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// Numbers outside 1 to 5 give NoPen: such a seaway is still added to the scene but draws nothing.
Qt::PenStyle penStyle(int style) {
    switch (style) {
        case 1:
            return Qt::SolidLine;
        case 2:
            return Qt::DashLine;
        case 3:
            return Qt::DotLine;
        case 4:
            return Qt::DashDotLine;
        case 5:
            return Qt::DashDotDotLine;
        default:
            return Qt::NoPen;
    }
}

QFont labelFont(bool english, bool bold) {
    QFont font(english ? QStringLiteral("Times New Roman") : QStringLiteral("ＭＳ Ｐ明朝"), 9);
    font.setBold(bold);
    return font;
}

}  // namespace

// The rectangle is the label's background and the text is its child, so the two move, hide and are
// deleted together.
ChartLabel::ChartLabel(QGraphicsItem* parent) : QGraphicsRectItem(parent) {
    setPen(Qt::NoPen);
    textItem_ = new QGraphicsSimpleTextItem(this);
}

// Sets the text and works out the box from it. sizeTwips_ is what the placing of a label goes by,
// so this has to run before a corner is chosen.
void ChartLabel::setLabel(const QString& text, const QFont& font, bool horizontal) {
    text_ = text;
    horizontal_ = horizontal;
    textItem_->setFont(font);
    const QFontMetricsF metrics(font);
    if (horizontal) {
        textItem_->setText(text);
        // The 4 and 2 pixels are the margin, half of which the text's position puts before it. A
        // text of 30.2 by 12 pixels gives a box of 35 by 14.
        const QSizeF px = metrics.size(0, text) + QSizeF(4, 2);
        sizeTwips_ = QSize(int(std::ceil(px.width())) * kTwipsPerPixel,
                           int(std::ceil(px.height())) * kTwipsPerPixel);
        textItem_->setPos(2, 1);
    } else {
        // Splitting at the empty string yields one entry per character, with empty ones at both
        // ends that are skipped. AB becomes A above B.
        textItem_->setText(
            QStringList(text.split(QString(), Qt::SkipEmptyParts)).join(QLatin1Char('\n')));
        sizeTwips_ = verticalLabelSize(text);
        const double charPx = double(kVerticalCharSize) / kTwipsPerPixel;
        // Centres the font's widest character in the first cell. The offset turns negative when
        // the font is larger than the cell.
        textItem_->setPos((charPx - metrics.maxWidth()) / 2, (charPx - metrics.height()) / 2);
    }
    setRect(
        QRectF(QPointF(0, 0), twipsToPixelsF(QPointF(sizeTwips_.width(), sizeTwips_.height()))));
}

// A name for which colourOf has no colour leaves the brush as it was, so a label that is used
// again keeps its former colour. The exception is CLR, which makes the background transparent.
void ChartLabel::setColours(const QString& background, const QString& foreground) {
    if (const auto bk = colourOf(background)) {
        setBrush(toColor(*bk));
    } else if (background == QLatin1String("CLR")) {
        setBrush(Qt::NoBrush);
    }
    if (const auto fr = colourOf(foreground)) {
        textItem_->setBrush(toColor(*fr));
    }
}

void ChartLabel::setTopLeftTwips(const QPoint& twips) {
    topLeft_ = twips;
    setPos(twipsToPixelsF(QPointF(twips)));
}

ChartScene::ChartScene(const QImage& chart, QObject* parent)
    : QGraphicsScene(parent), chartSize_(chart.size()) {
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(chart.size())));
    // The stacking from here up is seaways 1, dots 4, labels 5, ships 20, click-reference frame 30
    // and its label 31.
    addPixmap(QPixmap::fromImage(chart))->setZValue(-10);
    // Beyond the chart's right and bottom edges in a larger window.
    setBackgroundBrush(QColor(96, 96, 96));
    // Thousands of markers move every second and clicks are rare: no spatial
    // index to keep up to date.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    crFrame_ = addRect(
        QRectF(0, 0, kFrameSize / double(kTwipsPerPixel), kFrameSize / double(kTwipsPerPixel)),
        QPen(QColor(255, 40, 40), 2), Qt::NoBrush);
    crFrame_->setZValue(30);
    crFrame_->hide();
    crLabel_ = new ChartLabel;
    // Data slot 0 holds the kind of label and slot 1 its number, and a click reports both. Slot 1
    // stays unset here, so the number reported is 0.
    crLabel_->setData(0, ClickRefLabelItem);
    crLabel_->setZValue(31);
    crLabel_->hide();
    addItem(crLabel_);
}

// Meant to run once on a new scene: a second call would add a second set of items on top of the
// first.
void ChartScene::build(const RouteData& d, const Preferences& prefs) {
    // Seaways.
    for (const SeawayLine& line : seawayLines(d, d.SeawayColor)) {
        // A seaway without a colour gets dark blue, and one without a style gets a solid line.
        QPen pen(line.colour ? toColor(*line.colour) : QColor(30, 60, 160), 1.5);
        pen.setStyle(penStyle(line.style.value_or(1)));
        auto* item = addLine(QLineF(twipsToPixelsF(line.from), twipsToPixelsF(line.to)), pen);
        item->setZValue(1);
    }

    // Serves ports and sights alike; the arguments carry what differs. Numbers start at 1, so the
    // label of number n is entry n - 1 of its list, and data slot 1 keeps n itself.
    auto placeAll = [&](auto& labels, auto& dots, int count, auto pointOf, auto nameOf,
                        auto englishOf, const QString& lang, const QString& yoko,
                        const QString& design, const QString& bk, const QString& fr, bool bold,
                        const QString& onOff, int marker, int kind, const QColor& markerColour) {
        for (int n = 1; n <= count; ++n) {
            const QPointF at = pointOf(n);
            const bool english = lang == QLatin1String("ENGLISH");
            auto* label = new ChartLabel;
            label->setData(0, kind);
            label->setData(1, n);
            label->setZValue(5);
            addItem(label);
            labels.append(label);
            if (english || lang == QLatin1String("JAPANESE")) {
                label->setLabel(english ? englishOf(n) : nameOf(n), labelFont(english, bold),
                                yoko == QLatin1String("ON"));
            } else {
                label->setLabel(nameOf(n), labelFont(false, bold), yoko == QLatin1String("ON"));
            }
            // The corner depends on the label's size, which is why setLabel comes first. When the
            // design yields no corner, the label's top left lies on the point itself.
            if (const auto corner =
                    placeLabel(design, int(at.x()), int(at.y()), label->sizeTwips())) {
                label->setTopLeftTwips(*corner);
            } else {
                label->setTopLeftTwips(at.toPoint());
            }
            label->setColours(bk, fr);
            auto* dot = addRect(
                twipsToPixelsF(QRectF(at.x() - marker / 2, at.y() - marker / 2, marker, marker)),
                QPen(Qt::white, 1), markerColour);
            dot->setZValue(4);
            dots.append(dot);
            // Labels and dots that are switched off are made all the same, so that showPointLabels
            // can show them later without a new build.
            const bool on = onOff == QLatin1String("ON");
            dot->setVisible(on);
            label->setVisible(on);
        }
    };
    placeAll(
        portLabels_, portDots_, d.MAX_PORT, [&](int n) { return chartPosition(d.port[n]); },
        [&](int n) { return d.port[n].name; }, [&](int n) { return d.port[n].englishName; },
        d.PL_Lang, d.P_YOKO, d.PL_Design, d.P_BkColor, d.P_FrColor, true, prefs.plOnOff,
        kPortMarker, PortLabelItem, QColor(200, 30, 30));
    placeAll(
        sightLabels_, sightDots_, d.MAX_SIGHTSEEING,
        [&](int n) { return chartPosition(d.sightseeingPoint[n]); },
        [&](int n) { return d.sightseeingPoint[n].name; },
        [&](int n) { return d.sightseeingPoint[n].englishName; }, d.SGL_Lang, d.SG_YOKO,
        d.SGL_Design, d.SG_BkColor, d.SG_FrColor, false, prefs.sglOnOff, kSightMarker,
        SightLabelItem, QColor(20, 150, 60));

    // Ship i is entry i - 1 of ships_. A marker stays hidden until placeShips gets a placed track
    // for it.
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        auto* ship = new ShipMarker;
        addItem(ship);
        ship->setData(0, 0);
        ship->setZValue(20);
        ship->hide();
        ships_.append(ship);
    }
}

// The cached image still shows the old labels. It is dropped first, which lets the items draw
// themselves again, and is made anew at the end only if there was one before.
void ChartScene::showPointLabels(bool ports, bool sights) {
    const bool cached = staticLayerCached();
    setStaticLayerCached(false);
    for (ChartLabel* label : std::as_const(portLabels_)) {
        label->setVisible(ports);
    }
    for (QGraphicsRectItem* dot : std::as_const(portDots_)) {
        dot->setVisible(ports);
    }
    for (ChartLabel* label : std::as_const(sightLabels_)) {
        label->setVisible(sights);
    }
    for (QGraphicsRectItem* dot : std::as_const(sightDots_)) {
        dot->setVisible(sights);
    }
    if (!cached) {
        return;
    }
    // Only what never moves goes into the cached layer: the ships, the
    // click reference and the highlight are out of it while it is drawn.
    QVector<QGraphicsItem*> candidates(ships_.begin(), ships_.end());
    candidates << crLabel_ << crFrame_ << highlight_;
    QVector<QGraphicsItem*> moving;
    // Notes just the items that are visible, so that the loop at the end shows nothing that was
    // hidden before. The ships come first: hiding a marker hides the highlight that is its child,
    // which then comes back along with it.
    for (QGraphicsItem* item : std::as_const(candidates)) {
        if (item && item->isVisible()) {
            item->hide();
            moving.append(item);
        }
    }
    setStaticLayerCached(true);
    for (QGraphicsItem* item : std::as_const(moving)) {
        item->show();
    }
}

void ChartScene::placeShips(const QVector<ShipTrack>& tracks) {
    // Entry 0 of tracks is passed over, as ships count from 1. When there are fewer tracks than
    // markers, the remaining markers stay as they are.
    for (int i = 1; i < tracks.size() && i <= ships_.size(); ++i) {
        const ShipTrack& t = tracks[i];
        ShipMarker* ship = ships_[i - 1];
        if (!t.placed) {
            ship->hide();
            continue;
        }
        // The marker box's corner 50 above and left of the point: its centre is the ship.
        const QPointF corner(t.ShipX - kShipBox / 2, t.ShipY - kShipBox / 2);
        ship->setPos(twipsToPixelsF(corner + QPointF(kShipBox / 2, kShipBox / 2)));
        // A ship without a course keeps its last heading, where atan2(0, 0) would turn it to 0. As
        // y grows downwards, a course of 0, 1 gives 90 degrees, down the chart.
        if (t.CourseDX != 0 || t.CourseDY != 0) {
            ship->setHeading(std::atan2(t.CourseDY, t.CourseDX) * 180 / M_PI);
        }
        ship->show();
    }
}

void ChartScene::highlightShip(int ship) {
    QGraphicsItem* marker = shipMarker(ship);
    // The old ring goes before the marker is checked, so a number without a marker just clears the
    // highlight.
    delete highlight_;
    highlight_ = nullptr;
    if (!marker) {
        return;
    }
    // A child of the marker: it moves with the ship.
    const double r = twipsToPixelsF(QPointF(kShipBox * 1.6, 0)).x();
    highlight_ = new QGraphicsEllipseItem(-r, -r, 2 * r, 2 * r, marker);
    highlight_->setPen(QPen(QColor(230, 30, 30), 3));
    highlight_->setBrush(Qt::NoBrush);
    QGraphicsEllipseItem* shown = highlight_;
    // With the scene as its context, the timer does not call back once the scene is gone.
    QTimer::singleShot(4000, this, [this, shown] {
        if (highlight_ == shown) {
            delete highlight_;
            highlight_ = nullptr;
        }
    });
}

// Entry i belongs to ship i + 1. A hidden ship keeps its entry, as an empty rectangle far off the
// chart, so that the ships after it do not move up.
QVector<QRect> ChartScene::shipMarkerRects() const {
    QVector<QRect> rects;
    for (const ShipMarker* ship : ships_) {
        if (!ship->isVisible()) {
            rects.append(QRect(-100000, -100000, 0, 0));
            continue;
        }
        // The bounding rectangle leaves out child items, so a highlight ring does not enlarge the
        // ship's rectangle.
        const QRectF px = ship->sceneBoundingRect();
        rects.append(
            QRectF(pixelsToTwipsF(px.topLeft()), pixelsToTwipsF(px.bottomRight())).toRect());
    }
    return rects;
}

// Measures with a real label that never joins the scene, so the font and margins are those the
// shown label will have.
QSize ChartScene::measureLabel(const QString& text, bool english, bool bold) const {
    ChartLabel probe;
    probe.setLabel(text, labelFont(english, bold), true);
    return probe.sizeTwips();
}

void ChartScene::showClickReference(const ClickReference& r, const RouteData& route) {
    crFrame_->setVisible(r.frameShown);
    if (r.frameShown) {
        // The frame is 240 twips wide, so its corner lies 120 above and left of the centre.
        crFrame_->setPos(
            twipsToPixelsF(QPointF(r.frameCentre - QPoint(kFrameSize / 2, kFrameSize / 2))));
    }
    if (!r.labelShown) {
        crLabel_->hide();
        return;
    }
    // Bold and horizontal, just as clickReferenceAt has it measured. If the two differed, the
    // label would not fit the place worked out for it.
    crLabel_->setLabel(r.text, labelFont(r.english, true), true);
    crLabel_->setColours(route.SG_BkColor, route.SG_FrColor);
    crLabel_->setTopLeftTwips(r.labelTopLeft);
    crLabel_->show();
}

ChartView::ChartView(ChartScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::NoFrame);
    // One scene unit per pixel whatever the window's size: a window smaller
    // than the chart scrolls it, so a click's twips stay those of the chart.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRenderHint(QPainter::Antialiasing);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every marker moves each tick: one repaint of the view, never a region
    // merged from thousands of small rectangles.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    resize(scene->chartSize());
}

// The part of the view left over by its scroll bars. For a chart of 800 by 600 in a view of 800 by
// 500 with bars of 15 pixels, the height calls for one bar, the 785 pixels left across call for
// the other, and 785 by 485 remain.
QSize ChartView::shownSize() const {
    QSize shown = size();
    const QSize chart = static_cast<const ChartScene*>(scene())->chartSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // One bar can take the room that makes the other one needed.
    bool across = chart.width() > shown.width();
    bool down = chart.height() > shown.height();
    across = across || (down && chart.width() > shown.width() - bar);
    down = down || (across && chart.height() > shown.height() - bar);
    return shown - QSize(down ? bar : 0, across ? bar : 0);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    // The chart's click signals report where the button went down, not where it was let go, so the
    // point is kept here.
    lastDown_ = pixelsToTwipsF(mapToScene(event->position().toPoint())).toPoint();
    pressed_ = true;
    QGraphicsView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    // Qt sends a double-click event in place of the second press. The release that follows finds
    // pressed_ false and does not count as another click.
    if (!pressed_ || event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = false;
    // A label under the pointer answers first; the chart otherwise.
    for (QGraphicsItem* item : items(event->position().toPoint())) {
        // The items come topmost first, so the upper of two overlapping labels answers. The
        // pointer may be on the text, whose parent is the label.
        auto* label = dynamic_cast<ChartLabel*>(item);
        if (!label) {
            label = dynamic_cast<ChartLabel*>(item->parentItem());
        }
        if (label && label->isVisible()) {
            Q_EMIT labelClicked(label->data(0).toInt(), label->data(1).toInt());
            return;
        }
    }
    Q_EMIT chartClicked(lastDown_);
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    QGraphicsView::mouseDoubleClickEvent(event);
    // lastDown_ is still the first press of the pair, since the second one arrives here and not in
    // mousePressEvent.
    Q_EMIT chartDoubleClicked(lastDown_);
}

ClickReference ChartScene::clickReferenceAt(const RouteData& route, const Preferences& preferences,
                                            const QPoint& twips, const QSize& screenTwips) const {
    QSize limits = pixelsToTwips(chartSize_);
    // Takes the smaller value in each direction: a chart of 12000 by 9000 twips on a screen of
    // 15000 by 7500 gives 12000 by 7500. With an empty screen size the chart alone sets the
    // limits.
    if (!screenTwips.isEmpty()) {
        limits = limits.boundedTo(screenTwips);
    }
    return clickReference(
        route, preferences, twips, limits,
        [this](const QString& text, bool english) { return measureLabel(text, english, true); },
        shipMarkerRects());
}

void ChartScene::setStaticLayerCached(bool on) {
    // Undoes the earlier caching before anything else. Items still without contents would be
    // missing from the new image, and the old image, if still set, would be painted into it
    // through drawBackground.
    for (QGraphicsItem* item : std::as_const(staticItems_)) {
        item->setFlag(QGraphicsItem::ItemHasNoContents, false);
    }
    staticItems_.clear();
    staticLayer_ = QImage();
    if (!on) {
        update();
        return;
    }
    // What shows now is all static: the markers and the click reference
    // appear only later.
    // At the screen's pixel density, so that a high-density screen shows it sharp.
    const qreal ratio =
        views().isEmpty() ? qApp->devicePixelRatio() : views().first()->devicePixelRatioF();
    // A chart of 800 by 600 at a ratio of 1.5 gets an image of 1200 by 900 pixels. With the ratio
    // set on the image, the painter still counts in scene units.
    QImage layer(chartSize_ * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        render(&painter, QRectF(QPointF(0, 0), QSizeF(chartSize_)), sceneRect());
    }
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        // Items hidden now keep their contents and so draw themselves when they appear later.
        // Those that already had the flag are not listed, because undoing the cache would clear it
        // on them.
        if (item->isVisible() && !item->flags().testFlag(QGraphicsItem::ItemHasNoContents)) {
            item->setFlag(QGraphicsItem::ItemHasNoContents, true);
            staticItems_.append(item);
        }
    }
    staticLayer_ = layer;
    update();
}

void ChartScene::drawBackground(QPainter* painter, const QRectF& rect) {
    // A window wider or taller than the chart shows the background beyond
    // it: filled straight, as the scene's own background would save and
    // restore the painter's state, an allocation every paint.
    const QRectF chart(QPointF(0, 0), QSizeF(chartSize_));
    if (!chart.contains(rect)) {
        painter->fillRect(rect, backgroundBrush());
    }
    if (!staticLayer_.isNull()) {
        // Cut to the chart so that the source rectangle stays inside the image. That rectangle
        // counts in image pixels: at a ratio of 2, the area of 100 by 50 at 10, 20 is read as 200
        // by 100 at 20, 40.
        const QRectF shown = rect.intersected(chart);
        const qreal ratio = staticLayer_.devicePixelRatio();
        painter->drawImage(shown, staticLayer_,
                           QRectF(shown.topLeft() * ratio, shown.size() * ratio));
    }
}

}  // namespace navello
