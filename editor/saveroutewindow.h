// Form16, the save route file window: a new name for the route being edited.
#pragma once

#include "platform/headerpreview.h"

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
    QLineEdit* lineNameBox() const { return frame_.preview.lineName; }
    QLineEdit* operatorBox() const { return frame_.preview.operatorName; }
    QLineEdit* dateBox() const { return frame_.preview.date; }
    FileList* fileList() const;
    QPushButton* okButton() const { return frame_.ok; }
    QPushButton* cancelButton() const { return frame_.cancel; }

private:
    void listChanged();
    void save();

    Dialogs& dialogs_;
    SaveRouteRequest request_;
    QLineEdit* filePath_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    RouteFileFrame frame_;  // the lists, the header preview and the buttons
};

}  // namespace navello
