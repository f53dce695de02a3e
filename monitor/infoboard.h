// The information board infoboad: the route heading with the ships in service, and a
// ship's board with its eleven item rows.
#pragma once

#include "monitor/core/shiptrack.h"
#include "ops/core/apply.h"
#include "platform/clicklabel.h"

#include <QLabel>
#include <QVector>

namespace navello {

class MessageTable;

class InfoBoard : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRows = 11;

    explicit InfoBoard(QWidget* parent = nullptr);

    // The title screen: the board without any of its texts.
    void hideTexts();
    // Creates the ship labels and the rows for the route, then shows the list.
    void buildShipList(const RouteData& route, const MessageTable& messages);
    // ShowShipList: route name, operator (right-aligned), heading and ships.
    void showShipList();
    // ShowShipBoard(i): the ship's name and particulars, rows 1 to 3 waiting
    // for the next pass.
    void showShipBoard(int ship);
    // The pass's texts for the ships whose name is the board's title, with what the
    // operations journal says of them (欠航, N分遅れ and the notices; none: nothing); on the
    // ship list, each ship's mark after its name.
    void showTracks(const QVector<ShipTrack>& tracks, const std::vector<ShipOps>* ops = nullptr);

    ClickLabel* title() const { return title_; }
    ClickLabel* subTitle() const { return subTitle_; }
    QLabel* heading() const { return heading_; }
    // The label of a ship on the list; none for a ship below the board's bottom edge.
    ClickLabel* shipLabel(int ship) const { return ships_.value(ship - 1); }
    ClickLabel* rowLabel(int row) const { return rowLabels_.value(row - 1); }
    ClickLabel* rowValue(int row) const { return rowValues_.value(row - 1); }
    bool showingShip() const { return shownShip_ > 0; }
    // Whether the board shows that ship's rows: its name is the board's title.
    bool showsShip(int ship) const;
    // The ship whose board is shown, 0 on the ship list.
    int shownShip() const { return shownShip_; }

Q_SIGNALS:
    void shipNameClicked(int ship);
    void rowClicked(int row);
    void titleClicked();
    void subTitleClicked();

private:
    ClickLabel* makeLabel(const char* name, int pointSize, bool bold = false);
    void layOutList();
    void layOutRows();
    int textWidth() const;

    const RouteData* route_ = nullptr;
    ClickLabel* title_;
    ClickLabel* subTitle_;
    QLabel* heading_;
    QVector<ClickLabel*> ships_;
    QVector<ClickLabel*> rowLabels_;
    QVector<ClickLabel*> rowValues_;
    int shownShip_ = 0;
    QVector<QString> marks_;  // the mark each ship's list label shows
};

}  // namespace navello
