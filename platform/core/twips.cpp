// Twip and pixel conversion.
#include "platform/core/twips.h"

#include <algorithm>

namespace navello {

// Integer rounding for whole-pixel geometry, unrounded division for drawing, and two placement
// rules built on them. The point, size and rectangle overloads all end in this one routine, one
// component at a time.
int twipsToPixels(int twips) {
    const int half = kTwipsPerPixel / 2;
    // Division truncates toward zero, so a negative value is negated, rounded and negated back:
    // with half = 7, 7 twips give 0, 8 give 1 and -8 gives -1.
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

QPoint twipsToPixels(const QPoint& t) {
    return {twipsToPixels(t.x()), twipsToPixels(t.y())};
}

QSize twipsToPixels(const QSize& t) {
    return {twipsToPixels(t.width()), twipsToPixels(t.height())};
}

QRect twipsToPixels(const QRect& t) {
    return {twipsToPixels(t.topLeft()), twipsToPixels(t.size())};
}

QSize pixelsToTwips(const QSize& p) {
    return {pixelsToTwips(p.width()), pixelsToTwips(p.height())};
}

QPointF twipsToPixelsF(const QPointF& t) {
    return t / double(kTwipsPerPixel);
}

QRectF twipsToPixelsF(const QRectF& t) {
    return {t.topLeft() / double(kTwipsPerPixel), t.size() / double(kTwipsPerPixel)};
}

QPointF pixelsToTwipsF(const QPointF& p) {
    return p * double(kTwipsPerPixel);
}

QPoint centredTopLeft(const QSize& screen, const QSize& client) {
    return {(screen.width() - client.width()) / 2, (screen.height() - 400 - client.height()) / 2};
}

QPoint frameInside(const QPoint& topLeft, const QSize& frame, const QRect& area) {
    // right() is the last column inside, hence the + 1. The outer max lets the left edge win: in a
    // 100-wide area at 0, a 120-wide frame goes to 0, not -20.
    const int x = std::max(std::min(topLeft.x(), area.right() + 1 - frame.width()), area.left());
    const int y = std::max(std::min(topLeft.y(), area.bottom() + 1 - frame.height()), area.top());
    return {x, y};
}

}  // namespace navello
