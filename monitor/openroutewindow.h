// Form2, the open route file window: browse, preview the header, and open for monitoring.
#pragma once

#include "platform/filechooser.h"
#include "routedata/routedata.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace navello {

class AppState;

class OpenRouteWindow : public QWidget {
    Q_OBJECT
public:
    explicit OpenRouteWindow(AppState& state, const QString& startDir, QWidget* parent = nullptr);

    QLineEdit* pathBox() const { return filePath_; }
    QLineEdit* lineNameBox() const { return lineName_; }
    QLineEdit* operatorBox() const { return operator_; }
    QLineEdit* dateBox() const { return datt_; }
    FileList* fileList() const { return chooser_->files(); }
    DirList* dirList() const { return chooser_->dirs(); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // A route was read into RouteData and monitorState is "active".
    void routeOpened();
    // The window was closed without opening a route (CANCEL, Escape or the close box).
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void deriveCurrentFile();
    void preview(const QString& path);
    void openPath(const QString& path);

    AppState& state_;
    FileChooser* chooser_ = nullptr;
    QLineEdit* filePath_ = nullptr;
    QLineEdit* lineName_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QLineEdit* datt_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool opened_ = false;
    bool cancelled_ = false;
};

}  // namespace navello
