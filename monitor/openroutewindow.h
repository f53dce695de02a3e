// The two route file windows: Form2 opens a route for monitoring, Form14 for the route editor.
#pragma once

#include "platform/headerpreview.h"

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
    QLineEdit* lineNameBox() const { return frame_.preview.lineName; }
    QLineEdit* operatorBox() const { return frame_.preview.operatorName; }
    QLineEdit* dateBox() const { return frame_.preview.date; }
    FileList* fileList() const { return frame_.chooser->files(); }
    DirList* dirList() const { return frame_.chooser->dirs(); }
    QPushButton* okButton() const { return frame_.ok; }
    QPushButton* cancelButton() const { return frame_.cancel; }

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
    QLineEdit* filePath_ = nullptr;
    bool opened_ = false;
    bool cancelled_ = false;
    RouteFileFrame frame_;  // the lists, the header preview and the buttons
};

}  // namespace navello
