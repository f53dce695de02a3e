// Twips (1/1440 inch), the unit of every window geometry and chart coordinate, and
// the one place that converts them to pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace navello {

// Fixed scale: one logical pixel is 15 twips, and one chart bitmap pixel is
// 15 twips, on every screen. High-DPI is left to the device pixel ratio.
inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel (halves away from zero).
int twipsToPixels(int twips);
inline constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QPoint twipsToPixels(const QPoint& twips);
QSize twipsToPixels(const QSize& twips);
QRect twipsToPixels(const QRect& twips);
QSize pixelsToTwips(const QSize& pixels);

// Unrounded, for drawing: chart objects stand where their twips put them.
QPointF twipsToPixelsF(const QPointF& twips);
QRectF twipsToPixelsF(const QRectF& twips);
QPointF pixelsToTwipsF(const QPointF& pixels);

// Where most windows open, in twips: left = (screen width - client width) / 2,
// top = (screen height - 400 - client height) / 2.
QPoint centredTopLeft(const QSize& screenTwips, const QSize& clientTwips);

// Where a window's frame of the size goes when it is wanted at topLeft: moved
// back inside the area (pixels) so that the whole frame shows, its title bar
// first when the frame is larger than the area.
QPoint frameInside(const QPoint& topLeft, const QSize& frame, const QRect& area);

}  // namespace navello
