// Names, fonts and colours of form1's labels.
#include "monitor/screenlabels.h"

#include "platform/core/twips.h"

#include <QLabel>

namespace navello {
namespace {

// Creates the labels of the client area as its children, so the client widget deletes them and the
// returned struct only points at them. Each goes through one helper for name and style sheet, then
// gets its own font, size or alignment.
QLabel* label(QWidget* parent, const char* name, const char* style) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

QFont timesNewRoman(int pointSize, bool bold) {
    QFont font(QStringLiteral("Times New Roman"), pointSize);
    font.setBold(bold);
    font.setItalic(true);
    return font;
}

}  // namespace

ScreenLabels createScreenLabels(QWidget* client, const QSize& clockSizeTwips) {
    ScreenLabels l{};
    l.welcome = label(client, "Welcome", "color: white; background: transparent;");
    // The style sheet names no font, so this one takes effect; a font in the sheet would win over
    // setFont.
    l.welcome->setFont(timesNewRoman(30, true));
    l.version = label(client, "VersionLabel", "color: #fff4d6; background: transparent;");
    l.version->setFont(timesNewRoman(14, false));

    l.clock = label(client, "Clock",
                    "color: #ffffff; background: rgba(0, 24, 48, 160); font-weight: bold;");
    // The size arrives in twips, while widgets are sized in pixels.
    l.clock->resize(twipsToPixels(clockSizeTwips));
    l.clock->setAlignment(Qt::AlignCenter);
    l.clock->hide();

    l.status = label(client, "StatusLine", "");
    l.status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l.status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

}  // namespace navello
