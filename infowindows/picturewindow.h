// PictureForm: one ship's picture at its natural size, with its English name.
#pragma once

#include <QMainWindow>

class QLabel;

namespace navello {

class AppState;

class PictureWindow : public QMainWindow {
    Q_OBJECT
public:
    PictureWindow(AppState& state, int ship, QWidget* parent = nullptr);

    // The picture file of a ship: the route file's directory and its picture name.
    static QString picturePath(const AppState& state, int ship);

    QLabel* picture() const { return picture_; }
    QLabel* shipName() const { return shipName_; }
    QLabel* closeLabel() const { return close_; }

private:
    void showPictureInformation();

    AppState& state_;
    int ship_;
    QString path_;
    QLabel* picture_;
    QLabel* shipName_;
    QLabel* copyWrite_;
    QLabel* close_;
};

}  // namespace navello
