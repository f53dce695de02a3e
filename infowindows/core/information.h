// What the information window shows for each request, and how it lays it out.
#pragma once

#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace navello {

class MessageTable;
struct InformationTexts;

struct InformationContent {
    bool twoLines = false;  // a subtitle under the title
    QString title;
    QString subtitle;
    QString text;  // lines end with a carriage return and line feed
};

// The content for a request ("Welcome" ... "NavelloPortInfo") and its index;
// the whereabouts requests read the ship's current track.
InformationContent informationFor(const QString& request, int index, const RouteData& route,
                                  const InformationTexts& texts, const MessageTable& messages,
                                  const ShipTrack* track);

// "     E135.25 N34.50": two decimals, no digit before the point below 1.
QString coordinatesText(double latitude, double longitude);

// The title's size by its length in code page 932 bytes: 24 points and 495
// twips under 23 bytes, else 15 points and 300, or 700 over 40.
struct TitleSize {
    int points;
    int height;  // twips
};
TitleSize titleSizeFor(const QString& title);

// The window's left and top (twips) by the board corner; nothing for any
// other corner (the window stays where it is).
std::optional<QPoint> informationWindowPlace(const QString& corner, int screenWidth,
                                             int windowWidth);

// Geometry (twips) of the title, subtitle and text box in a client area.
struct InformationLayout {
    QRect title, subtitle, text;
};
InformationLayout layOutInformation(const QSize& client, bool twoLines, int titleHeight,
                                    int subtitleHeight);

// The not-available line shown for an empty text.
QString notAvailableText();

}  // namespace navello
