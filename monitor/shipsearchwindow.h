// "船を探す": a search box over the ships of the route on the monitor.
#pragma once

#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace navello {

class AppState;

class ShipSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShipSearchWindow(AppState& state, QWidget* parent = nullptr);

    QListWidget* results() const { return list_; }
    QLabel* note() const { return note_; }

Q_SIGNALS:
    void shipChosen(int ship);

private:
    void search(const QString& text);
    void choose(int row);

    AppState& state_;
    QLineEdit* box_;
    QListWidget* list_;
    QLabel* note_;  // how many ships match, or that none does
    QVector<int> found_;
};

}  // namespace navello
