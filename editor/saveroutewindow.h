// Form16, the save route file window: a new name for the route being edited.
#pragma once

#include "state/windowhub.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace navello {

class Dialogs;
class FileChooser;
class FileList;

class SaveRouteWindow : public QWidget {
    Q_OBJECT
public:
    SaveRouteWindow(Dialogs& dialogs, SaveRouteRequest request, QWidget* parent = nullptr);

    QLineEdit* pathBox() const { return filePath_; }
    QLineEdit* fileNameBox() const { return fileName_; }
    QLineEdit* lineNameBox() const { return lineName_; }
    QLineEdit* operatorBox() const { return operator_; }
    QLineEdit* dateBox() const { return datt_; }
    FileList* fileList() const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void listChanged();
    void save();

    Dialogs& dialogs_;
    SaveRouteRequest request_;
    FileChooser* chooser_ = nullptr;
    QLineEdit* filePath_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QLineEdit* lineName_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QLineEdit* datt_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace navello
