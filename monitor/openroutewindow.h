// The two route file windows: Form2 opens a route for monitoring, Form14 for the route editor.
#pragma once

#include "platform/filechooser.h"
#include "routedata/routedata.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace navello {

class AppState;

// What tells the two windows apart: their names, and what OK does with the
// path. The opener reads the file and reports a refusal itself; the window
// closes when it accepts.
struct RouteFileWindowRole {
    QString objectName;
    QString caption;
    QString frameCaption;
    std::function<bool(const QString& path)> open;

    // Form2: reads the whole route for monitoring.
    static RouteFileWindowRole openForMonitoring(AppState& state);
};

class OpenRouteWindow : public QWidget {
    Q_OBJECT
public:
    OpenRouteWindow(AppState& state, const QString& startDir, QWidget* parent = nullptr);
    OpenRouteWindow(const QString& startDir, RouteFileWindowRole role, QWidget* parent = nullptr);

    QLineEdit* pathBox() const { return filePath_; }
    QLineEdit* lineNameBox() const { return lineName_; }
    QLineEdit* operatorBox() const { return operator_; }
    QLineEdit* dateBox() const { return datt_; }
    FileList* fileList() const { return chooser_->files(); }
    DirList* dirList() const { return chooser_->dirs(); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // The opener accepted the file (Form2: RouteData holds it and
    // monitorState is "active").
    void routeOpened();
    // The window was closed without opening a route (CANCEL, Escape or the close box).
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void deriveCurrentFile();
    void preview(const QString& path);
    void openPath(const QString& path);

    RouteFileWindowRole role_;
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
