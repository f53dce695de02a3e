// Form3, the chart bitmap chooser: the drive, directory and "*.bmp" lists and
// the chosen path, and a chart drawn from the coastline for the route.
#pragma once

#include "coast/core/coastchart.h"
#include "platform/filechooser.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace navello {

class AppState;

class ChartChooser : public QWidget {
    Q_OBJECT
public:
    explicit ChartChooser(AppState& state, QWidget* parent = nullptr);
    ~ChartChooser() override;

    FileList* fileList() const { return chooser_->files(); }
    DirList* dirList() const { return chooser_->dirs(); }
    QLabel* pathLabel() const { return path_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* coastButton() const { return coast_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* busyBar() const { return busy_; }
    QLabel* preview() const { return preview_; }
    // Whether gmt is drawing a chart now.
    bool drawing() const { return worker_ != nullptr; }

    // The file list's directory joined with the selected name; the directory
    // with its separator when no file is selected.
    QString chosenPath() const;

Q_SIGNALS:
    // MAPPATH took the chosen path.
    void mapPathChosen();
    // gmt finished, with a chart or without one.
    void coastChartFinished(bool drawn);

protected:
    // The window stays while gmt draws: its thread writes into the route's folder.
    void closeEvent(QCloseEvent* event) override;

private:
    void confirm();
    void drawFromCoast();
    void coastDrawn(const MercatorChart& chart, const QString& routePath, const QString& bmpPath,
                    const CoastDrawing& drawn);
    void setBusy(bool on);

    AppState& state_;
    FileChooser* chooser_;
    QLabel* path_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* coast_;
    QProgressBar* busy_;
    QLabel* status_;
    QLabel* preview_;
    QThread* worker_ = nullptr;
    QString drawnChart_;  // the chart the coast button drew and chose, if any
};

}  // namespace navello
