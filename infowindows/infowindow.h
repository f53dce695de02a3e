// InfoForm, the information window: a title, maybe a subtitle, and the text of one request.
#pragma once

#include "state/appstate.h"

#include "monitor/core/shiptrack.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace navello {

class AppState;
class ClickLabel;

class InfoWindow : public QMainWindow {
    Q_OBJECT
public:
    // trackOf gives the current track of a ship for the whereabouts requests.
    InfoWindow(AppState& state, std::function<const ShipTrack*(int ship)> trackOf,
               QWidget* parent = nullptr);

    // Fills the window for the request; its own menu asks for others.
    void fill(const InformationRequest& request);
    // Places the window by the route's board corner.
    void place();

    QLabel* titleLabel() const;
    QLabel* subtitleLabel() const { return subtitle_; }
    QPlainTextEdit* textBox() const { return text_; }
    // "時刻表の印刷": offered while the window shows a ship.
    QAction* printTimetableAction() const { return printTimetable_; }

Q_SIGNALS:
    void pictureRequested(int ship);
    void viewerRequested(const QString& document, const QString& mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void layOut();
    void request(const QString& request);
    void showVersionBox();
    void printShipTimetable();

    AppState& state_;
    InformationRequest request_;  // what the window shows
    QAction* printTimetable_ = nullptr;
    std::function<const ShipTrack*(int)> trackOf_;
    ClickLabel* title_;
    QLabel* subtitle_;
    QPlainTextEdit* text_;
    bool twoLines_ = false;
};

}  // namespace navello
