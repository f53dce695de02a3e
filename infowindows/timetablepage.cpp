// The printed timetable: a plain table of each sailing's port calls.
#include "infowindows/timetablepage.h"

#include <QFont>
#include <QPainter>

namespace navello {
namespace {

// Draws a ship's day timetable from top to bottom: the title and day, then for each sailing a
// heading, a shaded header row and its port calls, and last the problems in red. timetablePage
// paints it on a white image through drawTimetablePage, which works on any painter it is given.
// The running y is the baseline of the next text, so the order of the steps is the layout.
QString callTime(const std::optional<Instant>& t, const QDate& day) {
    if (!t) {
        return QStringLiteral("―");
    }
    const QString time = formatInstant(*t, QStringLiteral("hh:nn"));
    // On the page for 10 March, a call at 06:00 the next day reads "03/11 06:00".
    return instantDate(*t) == day ? time : formatInstant(*t, QStringLiteral("mm/dd ")) + time;
}

}  // namespace

QImage timetablePage(const DayTimetable& t) {
    QImage page(kTimetablePageSize, QImage::Format_RGB32);
    // 150 dots per inch / 0.0254 m = 5905.5, rounded up.
    page.setDotsPerMeterX(5906);  // 150 dpi
    page.setDotsPerMeterY(5906);
    page.fill(Qt::white);
    QPainter p(&page);
    drawTimetablePage(p, t);
    p.end();
    return page;
}

void drawTimetablePage(QPainter& p, const DayTimetable& t) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("IPAPMincho"));
    // Pixel sizes keep the text in step with the fixed coordinates, whatever the device's
    // resolution.
    title.setPixelSize(44);
    title.setBold(true);
    QFont heading = title;
    heading.setPixelSize(30);
    QFont body = title;
    body.setBold(false);
    body.setPixelSize(26);

    const int left = 110, right = 1130;
    int y = 130;
    p.setFont(title);
    p.drawText(left, y, t.shipName + QStringLiteral("　時刻表"));
    y += 56;
    p.setFont(heading);
    p.drawText(left, y, dateText(t.day) + QStringLiteral(" の便"));
    y += 24;
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(left, y, right, y);
    y += 60;
    const int columns[] = {left, left + 420, left + 620, left + 820};
    if (t.sailings.isEmpty()) {
        p.setFont(body);
        p.drawText(left, y, QStringLiteral("この日に始まる便はありません。"));
    }
    for (const Sailing& s : t.sailings) {
        p.setFont(heading);
        p.setPen(Qt::black);
        p.drawText(left, y, sailingHeading(s, t.day));
        y += 44;
        p.setFont(body);
        // y is a baseline, so the band reaches from 30 above it to 10 below.
        p.fillRect(QRect(left, y - 30, right - left, 40), QColor(225, 232, 245));
        const char16_t* headers[] = {u"港", u"入港", u"乗船", u"出港"};
        for (int c = 0; c < 4; ++c) {
            p.drawText(columns[c] + 8, y, QString::fromUtf16(headers[c]));
        }
        y += 44;
        p.setPen(QPen(QColor(160, 160, 160), 1));
        for (const PortCall& c : s.calls) {
            // Text takes the pen's colour, so black is set again after the grey rule of the
            // previous row.
            p.setPen(Qt::black);
            p.drawText(columns[0] + 8, y, c.port);
            p.drawText(columns[1] + 8, y, callTime(c.arrival, t.day));
            p.drawText(columns[2] + 8, y, callTime(c.boarding, t.day));
            p.drawText(columns[3] + 8, y, callTime(c.departure, t.day));
            p.setPen(QPen(QColor(170, 170, 170), 1));
            p.drawLine(left, y + 12, right, y + 12);
            y += 44;
            // Tested after a row is drawn: the first sailing starts its rows at 358, so its 30th,
            // at 1634, is the last.
            if (y > 1650) {
                break;  // one page: the rest of a long day does not fit
            }
        }
        y += 40;
    }
    for (const QString& problem : t.problems) {
        p.setFont(body);
        p.setPen(QColor(180, 30, 30));
        // Keeps the baseline on the 1754 high page when the tables have run further down.
        p.drawText(left, qMin(y, 1700), problem);
        y += 36;
    }
}

}  // namespace navello
