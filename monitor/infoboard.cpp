// The information board: ship list, ship board, rows and their clicks.
#include "monitor/infoboard.h"

#include "base/numeric.h"
#include "monitor/core/screenlayout.h"
#include "platform/core/twips.h"
#include "state/messagetable.h"

#include <QMouseEvent>

namespace navello {
namespace {

const QString kPleaseWait = QStringLiteral("     Please Wait");
const QString kStars = QStringLiteral("**********");
// Row numbers count from 1, while the label lists count from 0: row 11 is element 10.
const int kClickableRows[] = {2, 3, 8, 9, 11};

bool clickable(int row) {
    return std::find(std::begin(kClickableRows), std::end(kClickableRows), row) !=
           std::end(kClickableRows);
}

// A label's text colour through its palette: a style sheet per label costs
// thousands of style computations on a board with thousands of ships.
// Labels paint no background of their own, so the board shows through.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
}

// Layout is reckoned in twips but widgets hold whole pixels. Reading a size back from the widget
// gives the next position the rounding that was really applied.
int heightTwips(const QWidget* w) {
    return pixelsToTwips(w->height());
}
int bottomTwips(const QWidget* w) {
    return pixelsToTwips(w->y() + w->height());
}

}  // namespace

// Makes one ship label and one row ahead of any route, because the layout measures the first
// element of each list. The rest are added by buildShipList.
InfoBoard::InfoBoard(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("infoboad"));
    title_ = makeLabel("Title", 14, true);
    setTextColour(title_, QColor(0x10, 0x20, 0x4a));
    subTitle_ = makeLabel("SubTitle", 9);
    heading_ = makeLabel("MODEMSG", 9, true);
    ships_.append(makeLabel("Main_List1", 9, true));
    rowLabels_.append(makeLabel("sub_List1", 9, true));
    rowValues_.append(makeLabel("Sub_List2", 9));
    connect(title_, &ClickLabel::clicked, this, &InfoBoard::titleClicked);
    connect(subTitle_, &ClickLabel::clicked, this, &InfoBoard::subTitleClicked);
}

ClickLabel* InfoBoard::makeLabel(const char* name, int pointSize, bool bold) {
    auto* label = new ClickLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("ＭＳ Ｐ明朝"), pointSize);
    font.setBold(bold);
    label->setFont(font);
    setTextColour(label, QColor(0x2a, 0x16, 0x06));
    // Labels start hidden, and showShipList or showShipBoard brings up those its view needs. The
    // board, as parent, owns them.
    label->hide();
    return label;
}

int InfoBoard::textWidth() const {
    return pixelsToTwips(width()) - 2 * kBoardTextLeft;
}

// Leaves shownShip_ as it is, so showTracks still updates the texts of the same view while they
// are hidden.
void InfoBoard::hideTexts() {
    for (QLabel* label : findChildren<QLabel*>()) {
        label->hide();
    }
}

// Keeps a pointer to the route, which must therefore outlive its use by the board. The board needs
// its height before this call, since the height decides how many ship labels are made.
void InfoBoard::buildShipList(const RouteData& route, const MessageTable&) {
    route_ = &route;
    // The names are written below without marks, so the remembered marks must be empty too, or
    // showTracks would take a mark as already shown.
    marks_.clear();
    title_->setText(route.LINED);
    heading_->setText(QStringLiteral("－この航路に就航している船舶－"));
    auto setUp = [&](int i) {
        ClickLabel* label = ships_[i - 1];
        label->setText(route.ship[i].name + QLatin1Char('\n') + route.ship[i].englishName);
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &ClickLabel::clicked, this, [this, i] { Q_EMIT shipNameClicked(i); });
    };
    // The first label exists even for a route without ships. It then gets neither text nor click,
    // and showShipList does not show it.
    if (route.MAX_SHIP >= 1) {
        setUp(1);
    }
    // A label for each ship whose label starts on the board; the ones below
    // its bottom edge could never be seen or clicked (and thousands of
    // labels cost most of the start-up).
    BoardTextHeights heights;
    heights.subtitle = pixelsToTwips(subTitle_->sizeHint().height());
    heights.heading = pixelsToTwips(heading_->sizeHint().height());
    heights.shipLabel = pixelsToTwips(ships_.first()->sizeHint().height());
    heights.item = pixelsToTwips(rowLabels_.first()->sizeHint().height());
    const BoardTextTops tops = layoutBoardTexts(heights, route.MAX_SHIP);
    const int bottom = pixelsToTwips(height());
    // Tops are worked out for the full ship count, then the loop stops at the first label at or
    // below the bottom. ships_ can thus be shorter than MAX_SHIP, and loops over it must check
    // both bounds.
    for (int i = 2; i <= route.MAX_SHIP && tops.shipLabels[i - 1] < bottom; ++i) {
        ships_.append(makeLabel("Main_List1", 9, true));
        setUp(i);
    }
    while (rowLabels_.size() < kRows) {
        rowLabels_.append(makeLabel("sub_List1", 9, true));
        rowValues_.append(makeLabel("Sub_List2", 9));
    }
    for (int k = 1; k <= kRows; ++k) {
        ClickLabel* label = rowLabels_[k - 1];
        ClickLabel* value = rowValues_[k - 1];
        value->setWordWrap(true);
        // A value's first line stands level with its label, however tall the value is.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (clickable(k)) {
            for (ClickLabel* l : {label, value}) {
                l->setCursor(Qt::PointingHandCursor);
                // Caption and value emit the same row number, counted from 1, so a click on either
                // half of a row counts alike.
                connect(l, &ClickLabel::clicked, this, [this, k] { Q_EMIT rowClicked(k); });
            }
            setTextColour(value, QColor(0x0b, 0x2a, 0x78));
        }
    }
    // Row 11 is clickable and has just been given the blue of such rows, so its own colour must be
    // set after the loop.
    QFont bold = rowValues_[10]->font();
    bold.setBold(true);
    rowValues_[10]->setFont(bold);
    setTextColour(rowValues_[10], QColor(0x8a, 0x1c, 0x00));
    showShipList();
}

void InfoBoard::showShipList() {
    // Zero means that the list is showing; showTracks then writes marks beside the names instead
    // of filling rows.
    shownShip_ = 0;
    // Before buildShipList has run there is only one row, hence the check against the list's size.
    for (int k = 0; k < kRows && k < rowLabels_.size(); ++k) {
        rowLabels_[k]->hide();
        rowValues_[k]->hide();
    }
    if (!route_) {
        return;
    }
    title_->setText(route_->LINED);
    subTitle_->setText(route_->LTDD);
    subTitle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title_->show();
    subTitle_->show();
    heading_->show();
    for (int i = 0; i < route_->MAX_SHIP && i < ships_.size(); ++i) {
        // The rows are hidden on the list: no need to raise the ship labels
        // over them, which is a walk over all the board's children each.
        ships_[i]->show();
    }
    layOutList();
}

// Places the ship list from the labels' size hints. Only labels that exist are laid out, so the
// count passed on is that of ships_, not MAX_SHIP.
void InfoBoard::layOutList() {
    const int width = textWidth();
    auto hintHeight = [](const QLabel* l) { return pixelsToTwips(l->sizeHint().height()); };
    BoardTextHeights heights;
    heights.subtitle = hintHeight(subTitle_);
    heights.heading = hintHeight(heading_);
    heights.shipLabel = hintHeight(ships_.first());
    heights.item = hintHeight(rowLabels_.first());
    const BoardTextTops tops = layoutBoardTexts(heights, int(ships_.size()));
    title_->setGeometry(twipsToPixels(QRect(kBoardTextLeft, tops.title, width, kBoardTitleHeight)));
    subTitle_->setGeometry(
        twipsToPixels(QRect(kBoardTextLeft, tops.subtitle, width, heights.subtitle)));
    heading_->setGeometry(
        twipsToPixels(QRect(kBoardTextLeft, tops.heading, width, heights.heading)));
    for (int i = 0; i < ships_.size(); ++i) {
        ships_[i]->setGeometry(
            twipsToPixels(QRect(kBoardTextLeft, tops.shipLabels[i], width, heights.shipLabel)));
    }
    rowLabels_.first()->move(twipsToPixels(QPoint(kBoardTextLeft, tops.firstItem)));
    rowValues_.first()->move(rowLabels_.first()->x() + rowLabels_.first()->width(),
                             rowLabels_.first()->y());
}

// Switches from the list to one ship; a number out of range leaves the board as it is. A route
// being set also means that buildShipList has made all the rows indexed here. The first four rows
// hold placeholders until showTracks fills them.
void InfoBoard::showShipBoard(int i) {
    if (!route_ || i < 1 || i > route_->MAX_SHIP) {
        return;
    }
    shownShip_ = i;
    const Ship& ship = route_->ship[i];
    heading_->hide();
    for (ClickLabel* label : ships_) {
        label->hide();
    }
    // The title is more than display: showsShip and showTracks find the ship by comparing its name
    // with this text.
    title_->setText(ship.name);
    subTitle_->setText(ship.englishName);
    subTitle_->setAlignment(Qt::AlignCenter);
    const QString texts[kRows][2] = {
        {QStringLiteral("現在位置："), kPleaseWait},
        {QStringLiteral("航行状況："), kPleaseWait},
        {QStringLiteral("前／次港："), kPleaseWait},
        {QString(), kStars},
        {QStringLiteral("総屯数："),
         formatNumberText(ship.grossTonnage, QStringLiteral("#,#")) + QStringLiteral(" t")},
        {QStringLiteral("全長／幅："),
         ship.length + QStringLiteral(" m / ") + ship.breadth + QStringLiteral(" m")},
        {QStringLiteral("建造所："), ship.builder},
        {QStringLiteral("就航航路："), route_->LINED},
        {QStringLiteral("運行会社："), route_->LTDD},
        {QString(), kStars},
        {QString(), QStringLiteral("就航船表示")},
    };
    for (int k = 0; k < kRows; ++k) {
        rowLabels_[k]->setText(texts[k][0]);
        rowValues_[k]->setText(texts[k][1]);
        rowLabels_[k]->show();
        rowValues_[k]->show();
        rowLabels_[k]->raise();
        rowValues_[k]->raise();
    }
    layOutRows();
}

// Stacks the rows from the top down, each value's height deciding where the next row starts. It
// must run again whenever a value's text changes.
void InfoBoard::layOutRows() {
    const int width = textWidth();
    const int subtitleHeight = pixelsToTwips(subTitle_->sizeHint().height());
    title_->setGeometry(
        twipsToPixels(QRect(kBoardTextLeft, kBoardTitleTop, width, kBoardTitleHeight)));
    subTitle_->setGeometry(twipsToPixels(
        QRect(kBoardTextLeft, kBoardTitleTop + kBoardTitleHeight + 30, width, subtitleHeight)));
    // Labels take the width of the widest caption so the values line up.
    int labelWidth = 0;
    for (const ClickLabel* label : rowLabels_) {
        labelWidth = std::max(labelWidth, pixelsToTwips(label->sizeHint().width()));
    }
    int top = bottomTwips(subTitle_) + 95;
    for (int k = 0; k < kRows; ++k) {
        ClickLabel* label = rowLabels_[k];
        ClickLabel* value = rowValues_[k];
        const int row = k + 1;
        int valueHeight = pixelsToTwips(value->sizeHint().height());
        // These two rows get a fixed height by text length instead of the size hint: a single dash
        // gets 255 twips, while the 16 characters of the waiting text get 500.
        if (row == 2 || row == 3) {
            valueHeight = value->text().size() <= 10 ? 255 : 500;
        }
        // A label whose height is zero keeps it; the others take the height of their caption.
        label->setGeometry(twipsToPixels(
            QRect(kBoardTextLeft, top, labelWidth,
                  heightTwips(label) > 0 ? pixelsToTwips(label->sizeHint().height()) : 0)));
        value->setGeometry(twipsToPixels(
            QRect(kBoardTextLeft + labelWidth, top, width - labelWidth, valueHeight)));
        // Starts from the value's bottom edge in real pixels, so rounding does not build up into
        // overlaps or gaps between rows.
        top = bottomTwips(value) + 50;
    }
}

// Compares names rather than numbers, so ships of the same name both count as shown. The
// shownShip_ test is needed because on the list the title holds the route's name.
bool InfoBoard::showsShip(int ship) const {
    return route_ && shownShip_ > 0 && ship >= 1 && ship <= route_->MAX_SHIP &&
           route_->ship[ship].name == title_->text();
}

// Brings the current view up to date from one position pass. Both tracks and ops are indexed by
// ship number; ops may be null or too short, and then a ship has neither mark nor notices.
void InfoBoard::showTracks(const QVector<ShipTrack>& tracks, const std::vector<ShipOps>* ops) {
    if (!route_) {
        return;
    }
    const auto markOf = [&](int i) {
        return ops && size_t(i) < ops->size() ? operationsMark(*route_, (*ops)[size_t(i)])
                                              : QString();
    };
    if (shownShip_ == 0) {
        // New elements are empty strings, matching the unmarked names that buildShipList wrote.
        marks_.resize(ships_.size());
        for (int i = 1; i <= ships_.size() && i <= route_->MAX_SHIP; ++i) {
            QString mark = markOf(i);
            // Only a changed mark rewrites a label, so a pass in which nothing changed touches
            // none of the list's texts.
            if (mark != marks_[i - 1]) {
                const Ship& ship = route_->ship[i];
                ships_[i - 1]->setText(ship.name +
                                       (mark.isEmpty() ? QString() : QStringLiteral("　") + mark) +
                                       QLatin1Char('\n') + ship.englishName);
                marks_[i - 1] = std::move(mark);
            }
        }
        return;
    }
    bool changed = false;
    for (int i = 1; i <= route_->MAX_SHIP && i < tracks.size(); ++i) {
        if (route_->ship[i].name != title_->text()) {
            continue;
        }
        const ShipTrack& t = tracks[i];
        // A ship left out by the position pass shows dashes in its first three rows; the notices
        // row keeps what it had.
        if (!t.skipped.isEmpty()) {
            for (int k : {0, 1, 2}) {
                rowValues_[k]->setText(QStringLiteral("—"));
            }
            changed = true;
            continue;
        }
        rowValues_[0]->setText(t.positionText);
        const QString mark = markOf(i);
        // An absent course text means there is nothing new to write, so the row keeps its old text
        // unless there is a mark, which then replaces it alone.
        if (t.courseText) {
            rowValues_[1]->setText(mark.isEmpty() ? *t.courseText
                                                  : mark + QStringLiteral("　") + *t.courseText);
        } else if (!mark.isEmpty()) {
            rowValues_[1]->setText(mark);
        }
        if (t.portsText) {
            rowValues_[2]->setText(*t.portsText);
        }
        // The separator row carries the notices when there are any.
        const QString notices =
            ops && size_t(i) < ops->size() ? noticesText((*ops)[size_t(i)]) : QString();
        // Writing the stars back clears notices that have since ended.
        rowValues_[3]->setText(notices.isEmpty() ? kStars : notices);
        changed = true;
    }
    // New texts can change the height of a row and so move all the rows below it. With no matching
    // ship nothing was written, and the layout is spared.
    if (changed) {
        layOutRows();
    }
}

}  // namespace navello
