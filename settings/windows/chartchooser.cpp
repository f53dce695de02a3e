// Form3: the chart bitmap of the route being edited.
#include "settings/windows/chartchooser.h"

#include "base/wholefile.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "state/appstate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace navello {

// Builds the window and connects its parts; the choice reaches the route only through confirm or a
// finished drawing. The state is taken by reference and used for as long as the window lives, so
// it must outlive the window.
ChartChooser::ChartChooser(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ファイルの指定"));
    // Closing deletes the window, so it has to be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(QStringLiteral("プロファイル"));
    chooser_ = new FileChooser(QDir::currentPath());
    // "*.bmp" also finds "CHART.BMP", as the file system of the original platform would.
    chooser_->setPattern(QStringLiteral("*.bmp"));
    auto caption = [](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    path_ = new QLabel;
    path_->setObjectName(QStringLiteral("file_path"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* paths = new QGridLayout;
    paths->addWidget(caption("LB_FILE_PATH", "Path:"), 0, 0);
    paths->addWidget(path_, 0, 1);
    paths->addWidget(caption("LB_FILENAME", "File:"), 1, 0);
    paths->setColumnStretch(1, 1);
    // What the coast button is doing or did, and the chart it drew.
    busy_ = new QProgressBar;
    busy_->setObjectName(QStringLiteral("coast_busy"));
    // A range from 0 to 0 makes the bar show movement without a percentage, as nothing reports how
    // far the drawing has come.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->hide();
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("coast_status"));
    status_->setWordWrap(true);
    status_->hide();
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("coast_preview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->hide();
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(chooser_, 1);
    inner->addLayout(paths);
    inner->addWidget(busy_);
    inner->addWidget(status_);
    inner->addWidget(preview_);

    const ButtonRow buttons = frameAboveButtons(*this, frame, "OK", "CANCEL");
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    coast_ = new QPushButton(QStringLiteral("海岸線から作成"));
    coast_->setObjectName(QStringLiteral("CoastChart"));
    // Only the editor's request chooses a chart for the route.
    coast_->setEnabled(state_.chartMode == QLatin1String("mappath"));
    buttons.layout->insertWidget(0, coast_);
    resize(520, 400);

    // Inside this constructor the name hides QWidget::show, so the calls to show() below only
    // refresh the path label.
    const auto show = [this] { path_->setText(chosenPath()); };
    connect(chooser_, &FileChooser::choiceChanged, this, show);
    // The label is brought up to date first, then the double click counts as OK.
    connect(chooser_, &FileChooser::fileDoubleClicked, this, [this, show] {
        show();
        confirm();
    });
    connect(ok_, &QPushButton::clicked, this, &ChartChooser::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(coast_, &QPushButton::clicked, this, &ChartChooser::drawFromCoast);
    closeOnEscape(*this);
    // Calls the lambda, to fill the label with the starting directory. The window itself is still
    // hidden, and the caller has to show it.
    show();
}

// closeEvent holds back a close while a drawing runs, but a parent being destroyed deletes the
// window without asking. A QThread must not be destroyed while it runs, so this blocks until the
// drawing has ended.
ChartChooser::~ChartChooser() {
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
    }
}

QString ChartChooser::chosenPath() const {
    // "/charts" and "a.bmp" give "/charts/a.bmp". With no file chosen the result is the directory
    // with its separator.
    return withTrailingSeparator(chooser_->directory()) + chooser_->fileName();
}

// No file needs to be chosen: the directory alone is stored, and the monitor
// then says that it cannot load the chart.
void ChartChooser::confirm() {
    // In other modes OK changes nothing and only closes the window.
    if (state_.chartMode == QLatin1String("mappath")) {
        // The chart drawn from the coast keeps the name it took, beside the route.
        if (drawnChart_.isEmpty() || QFileInfo(chosenPath()) != QFileInfo(drawnChart_)) {
            state_.routeData.MAPPATH = chosenPath();
        }
        state_.routeChanged();
        Q_EMIT mapPathChosen();
    }
    close();
}

void ChartChooser::closeEvent(QCloseEvent* event) {
    // worker_ is set from the creation of the thread until its result is taken, and the window
    // must stay for that long to receive it.
    if (worker_ != nullptr) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ChartChooser::setBusy(bool on) {
    // Enabled again without a look at chartMode, since drawFromCoast checks the mode itself.
    coast_->setEnabled(!on);
    ok_->setEnabled(!on);
    cancel_->setEnabled(!on);
    chooser_->setEnabled(!on);
    busy_->setVisible(on);
    if (on) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

// gmt draws in a thread of its own, so that the window keeps painting and
// says what it is doing; the route takes the chart only when it is drawn.
void ChartChooser::drawFromCoast() {
    if (worker_ != nullptr || state_.chartMode != QLatin1String("mappath")) {
        return;
    }
    const QString gmt = findGmt();
    // Planned before a file name is asked for, so that a route that cannot be drawn is reported
    // without the user choosing a name in vain.
    const CoastChartPlan plan = planCoastChart(state_.routeData, gmt);
    if (!plan.problem.ok()) {
        state_.dialogs.message(programTitle(), coastChartMessage(plan.problem));
        return;
    }
    const QString routePath = state_.routeData.routeFilePath;
    // A route without a file has no place of its own, so the proposal falls back to the chooser's
    // directory: "/charts" gives "/charts/coast.bmp".
    const QString suggested =
        routePath.isEmpty() ? QDir(chooser_->directory()).filePath(QStringLiteral("coast.bmp"))
                            : coastChartPathFor(routePath);
    const QString bmpPath =
        state_.dialogs.saveFileName(QStringLiteral("海岸線から作成する海図"), suggested,
                                    QStringLiteral("ビットマップ (*.bmp)"));
    if (bmpPath.isEmpty()) {
        return;
    }
    status_->setText(QStringLiteral("海岸線から海図を作成しています…"));
    status_->show();
    setBusy(true);
    // Shared by the thread, which fills it, and the handler below, which reads it. It needs no
    // lock, because the handler reads only after wait() has seen the thread end.
    auto drawn = std::make_shared<CoastDrawing>();
    const MercatorChart chart = plan.chart;
    // The thread works on copies and captures neither this nor the state, so it touches no widget
    // and no route data.
    worker_ = QThread::create(
        [drawn, chart, gmt, bmpPath] { *drawn = drawCoastChart(chart, gmt, bmpPath); });
    // With this as context the handler runs in the window's thread. The signal comes from the
    // worker just before it has quite ended, hence the wait() ahead of the delete.
    connect(worker_, &QThread::finished, this, [this, drawn, chart, routePath, bmpPath] {
        worker_->wait();
        delete worker_;
        // Cleared before coastDrawn, whose message box and signals may lead to a close that
        // closeEvent would otherwise refuse.
        worker_ = nullptr;
        setBusy(false);
        coastDrawn(chart, routePath, bmpPath, *drawn);
    });
    worker_->start();
}

void ChartChooser::coastDrawn(const MercatorChart& chart, const QString& routePath,
                              const QString& bmpPath, const CoastDrawing& drawn) {
    // On failure the route, its chart and drawnChart_ keep their values.
    if (!drawn.ok()) {
        status_->hide();
        state_.dialogs.message(programTitle(), coastChartMessage(drawn));
        Q_EMIT coastChartFinished(false);
        return;
    }
    // Puts the chart and the new positions into the route and returns the names of the points it
    // could not place, which the status text lists below.
    const QStringList unplaced = takeCoastChart(state_.routeData, chart, routePath, bmpPath);
    drawnChart_ = bmpPath;
    state_.routeChanged();
    Q_EMIT mapPathChosen();
    // The lists move to the drawn chart and select it, so that OK keeps it.
    const QFileInfo file(bmpPath);
    chooser_->dirs()->setPath(file.absolutePath());
    Q_EMIT chooser_->dirs()->pathChanged(chooser_->dirs()->path());
    chooser_->drives()->setDriveFor(file.absolutePath());
    const auto found = fileList()->findItems(file.fileName(), Qt::MatchExactly);
    // A name that does not fit "*.bmp" is not in the list, and first() needs at least one entry.
    if (!found.isEmpty()) {
        fileList()->setCurrentItem(found.first());
    }
    path_->setText(chosenPath());
    QString text = QStringLiteral(
                       "海岸線から海図を作成し、航路の海図に選びました：%1\n"
                       "港・地点の位置を緯度・経度から設定しました。")
                       .arg(state_.routeData.MAPPATH);
    if (!unplaced.isEmpty()) {
        text += QStringLiteral("緯度・経度のない地点（%1）は元の位置のままです。")
                    .arg(unplaced.join(QStringLiteral("、")));
    }
    status_->setText(text);
    // The picture with the route's points where the projection put them.
    QPixmap picture(bmpPath);
    {
        // The block ends the painter before the pixmap is scaled below. The marks go onto the
        // picture in memory, and the bitmap file stays without them.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::red);
        for (const QPointF& at : pixelsOnChart(state_.routeData, chart)) {
            // A radius of 7 is meant for the full chart: at 1280 pixels wide, scaling to 320
            // shrinks the 14 pixel dot to 3.5.
            painter.drawEllipse(at, 7, 7);
        }
    }
    preview_->setPixmap(picture.scaledToWidth(320, Qt::SmoothTransformation));
    preview_->show();
    // Sent last, when the route, the lists and the preview all show the new chart.
    Q_EMIT coastChartFinished(true);
}

}  // namespace navello
