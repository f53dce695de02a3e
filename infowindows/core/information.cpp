// Information window contents and layout.
#include "infowindows/core/information.h"

#include "base/cp932.h"
#include "base/numeric.h"
#include "state/appstate.h"
#include "state/messagetable.h"

#include <cmath>

namespace navello {
namespace {

// Turns a request name into the title, subtitle and text that the information window shows, and
// works out that window's title size, position and geometry in twips. informationFor() is the
// entry for the contents: it picks program texts, route records or, through whereabouts(), the
// ship's current track. The other public functions are plain calculations that take sizes and
// strings and keep no state. The helpers in the unnamed namespace build the text line by line,
// each line ended by kCrLf.
const QString kCrLf = QStringLiteral("\r\n");

// Text that numericValue() can't read counts as 0, so a point without coordinates still gets a
// complete name line, with .00 for both figures.
double value(const QString& text) {
    return numericValue(text).value_or(0);
}

// The label brings the opening parenthesis and this adds the closing one, so a new label has to
// start with "(".
QString timeLine(const char* label, Instant t) {
    return QString::fromLatin1(label) + dateTimeText(t) + QLatin1Char(')') + kCrLf;
}

// Name, five blanks, English name, then the coordinates on the same line.
QString nameLine(const QString& name, const QString& english, const QString& lat,
                 const QString& lon) {
    return name + QStringLiteral("     ") + english + coordinatesText(value(lat), value(lon)) +
           kCrLf;
}

// Builds the text for a ship at one place or between two, from the port fields or the location
// fields of its track. Both sets are first copied into the same Block shape, so the code after
// that differs by kind only in the time labels.
InformationContent whereabouts(const ShipTrack& t, bool ports) {
    InformationContent c;
    c.twoLines = true;
    struct Block {
        QString name, english, lat, lon, remark;
    };
    const Block past =
        ports ? Block{t.PastPortName, t.PastPortEnglish, t.PastPortNS, t.PastPortEW, t.PastPortbiko}
              : Block{t.Pastlocname, t.PastLocEnglish, t.PastLocNs, t.PastLocEW, t.PastLocinfo};
    const Block next =
        ports ? Block{t.NextPortName, t.NextPortEnglish, t.NextPortNS, t.NextPortEW, t.NextPortbiko}
              : Block{t.NextLocname, t.NextLocEnglish, t.NextLocNs, t.NextLocEW, t.NextLocinfo};
    // The time argument already ends its own line, so the extra kCrLf leaves an empty line before
    // the remark. With an empty time that line end still closes an empty line, and the remark
    // starts one line further up.
    auto block = [&](const Block& b, const QString& time) {
        return nameLine(b.name, b.english, b.lat, b.lon) + time + kCrLf + b.remark;
    };
    // Only the names decide whether the ship is under way: two different points with the same name
    // are shown as one place, with the past point's data.
    if (past.name != next.name) {
        c.title = past.name + QStringLiteral("～") + next.name;
        c.subtitle = past.english + QStringLiteral(" to ") + next.english;
        const QString pastTime = ports ? timeLine("(Departure Time:  ", t.PastPortdaytime)
                                       : timeLine("(Transit Time:  ", t.Pastdaytime);
        const QString nextTime = ports ? timeLine("(Arrival Time:  ", t.NextPortdaytime)
                                       : timeLine("(Transit Time:  ", t.Nextdaytime);
        // The remark line's end, then two empty lines before the next block.
        c.text = block(past, pastTime) + kCrLf + kCrLf + kCrLf + block(next, nextTime);
        return c;
    }
    c.title = past.name;
    c.subtitle = past.english;
    // Stays empty for a location whose PastLpDtl is none of A, B and C; the block then has no time
    // line.
    QString time;
    if (ports) {
        time = timeLine("(Departure Time:  ", t.PastPortdaytime);
    } else if (t.PastLpDtl == QLatin1String("A")) {
        time = timeLine("(Arrived Time:  ", t.Pastdaytime);
    } else if (t.PastLpDtl == QLatin1String("B")) {
        time = timeLine("(Aboarding Time:  ", t.Pastdaytime);
    } else if (t.PastLpDtl == QLatin1String("C")) {
        time = timeLine("(Departure Time:  ", t.Pastdaytime);
    }
    c.text = block(past, time);
    return c;
}

}  // namespace

// The sign shows only in the letter, so the digits come from the absolute value. The longitude is
// written first although the latitude is the first parameter.
QString coordinatesText(double latitude, double longitude) {
    auto twoDecimals = [](double v) {
        // The pattern pads to two digits before the point, and the padding is then cut: 0.5 gives
        // "00.50" and ".50", 5.257 gives "05.26" and "5.26", while 135.25 has no leading zero and
        // stays whole.
        const QString s = formatNumber(std::abs(v), QStringLiteral("00.00"));
        // No digit before the point under 1: ".50", not "00.50".
        return s.startsWith(QLatin1String("00.")) ? s.mid(2)
                                                  : (s.startsWith(QLatin1Char('0')) ? s.mid(1) : s);
    };
    return QStringLiteral("     ") + longitudeLetter(longitude) + twoDecimals(longitude) +
           QLatin1Char(' ') + latitudeLetter(latitude) + twoDecimals(latitude);
}

TitleSize titleSizeFor(const QString& title) {
    // Bytes stand for the width of the title: a full-width character counts two and a half-width
    // katakana one, so 11 full-width characters (22 bytes) still get the large size and one more
    // letter ends it.
    const qsizetype bytes = cp932Length(title);
    if (bytes < 23) {
        return {24, 495};
    }
    // Exactly 40 bytes still gets the 300 height; 41 is the first length with 700.
    return {15, bytes > 40 ? 700 : 300};
}

// The window goes to the side away from the board: for a LEFT corner its right edge meets the
// screen's, so 15360 and 7800 give a left of 7560. UP and DOWN make no difference, as the top is
// 120 either way.
std::optional<QPoint> informationWindowPlace(const QString& corner, int screenWidth,
                                             int windowWidth) {
    if (corner == QLatin1String("LEFTUP") || corner == QLatin1String("LEFTDOWN")) {
        return QPoint(screenWidth - windowWidth, 120);
    }
    if (corner == QLatin1String("RIGHTUP") || corner == QLatin1String("RIGHTDOWN")) {
        return QPoint(120, 120);
    }
    return std::nullopt;
}

// Stacks the parts from the top with margins of 100 at the sides, and gives the text box the
// height that remains. For a client height of 6000, a title of 495 and a subtitle of 300, the
// subtitle starts at 625 and the text at 1075 with a height of 4875, so it ends at 5950, 50 above
// the bottom.
InformationLayout layOutInformation(const QSize& client, bool twoLines, int titleHeight,
                                    int subtitleHeight) {
    InformationLayout l;
    const int width = client.width() - 200;
    l.title = QRect(100, 100, width, titleHeight);
    if (twoLines) {
        l.subtitle = QRect(100, l.title.top() + titleHeight + 30, width, subtitleHeight);
        const int top = l.subtitle.top() + subtitleHeight + 150;
        l.text = QRect(100, top, width, client.height() - subtitleHeight - l.subtitle.top() - 200);
    } else {
        const int top = l.title.top() + titleHeight + 150;
        l.text = QRect(100, top, width, client.height() - titleHeight - l.title.top() - 200);
    }
    return l;
}

QString notAvailableText() {
    return QStringLiteral("     INFORMATION IS NOT AVAILABLE");
}

// The tables are read from index 1 to their MAX count. An unknown request, an index outside that
// range or a whereabouts request without a track matches no branch and returns empty content, for
// which InfoWindow shows notAvailableText().
InformationContent informationFor(const QString& request, int index, const RouteData& d,
                                  const InformationTexts& texts, const MessageTable& m,
                                  const ShipTrack* track) {
    InformationContent c;
    auto one = [&](const QString& title, const QString& text) {
        c.twoLines = false;
        c.title = title;
        c.text = text;
    };
    auto two = [&](const QString& title, const QString& subtitle, const QString& text) {
        c.twoLines = true;
        c.title = title;
        c.subtitle = subtitle;
        c.text = text;
    };
    // The program's texts are carriage-return lines; the text box wants CR LF.
    auto box = [](QString text) {
        // Pairs are first reduced to a single carriage return; without this step the next one
        // would turn "\r\n" into "\r\n\n".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        text.replace(QLatin1Char('\r'), kCrLf);
        return text;
    };
    if (request == QLatin1String("Welcome")) {
        two(QStringLiteral("NAVELLO"), m[msg::kProgramAndPlatform], box(texts.welcome));
    } else if (request == QLatin1String("Topix")) {
        one(QStringLiteral("プログラムの特徴"), box(texts.topix));
    } else if (request == QLatin1String("Readme")) {
        one(QStringLiteral("インストールについて"), box(texts.readme));
    } else if (request == QLatin1String("Basic")) {
        one(QStringLiteral("基本操作説明"), box(texts.basic));
    } else if (request == QLatin1String("Surround")) {
        one(QStringLiteral("環境設定説明"), box(texts.surround));
    } else if (request == QLatin1String("CopyWr")) {
        one(QStringLiteral("著作権情報"), box(texts.copyWr));
    } else if (request == QLatin1String("LineInfo")) {
        // Route texts from here on are passed through as stored, without box(), so they need to
        // have their CR LF line ends already.
        one(d.LINED, d.routeInfoText);
    } else if (request == QLatin1String("LtdInfo")) {
        two(d.companyInfo.name, d.companyInfo.englishName, d.companyInfo.information);
    } else if (request == QLatin1String("PortLabel") && index >= 1 && index <= d.MAX_PORT) {
        two(d.port[index].name, d.port[index].englishName, d.port[index].remarks);
    } else if (request == QLatin1String("LocationLabel") && index >= 1 && index <= d.MAX_LOCATE) {
        two(d.location[index].name, d.location[index].englishName, d.location[index].remarks);
    } else if (request == QLatin1String("SightLabel") && index >= 1 && index <= d.MAX_SIGHTSEEING) {
        const SightseeingPoint& g = d.sightseeingPoint[index];
        two(g.name, g.englishName, g.guideText);
    } else if (request == QLatin1String("ShipInfo") && index >= 1 && index <= d.MAX_SHIP) {
        two(d.ship[index].name, d.ship[index].englishName, d.ship[index].remarks);
    } else if ((request == QLatin1String("NavelloLocInfo") ||
                request == QLatin1String("NavelloPortInfo")) &&
               track) {
        c = whereabouts(*track, request == QLatin1String("NavelloPortInfo"));
    }
    return c;
}

}  // namespace navello
