// Form2 and Form14: file lists, header preview, OK / double click / CANCEL.
#include "monitor/openroutewindow.h"

#include "base/wholefile.h"
#include "monitor/core/routeopening.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/core/twips.h"
#include "platform/filechooser.h"
#include "platform/headerpreview.h"
#include "platform/placement.h"
#include "routedata/routefile.h"
#include "state/appstate.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace navello {

// Lets the user pick a route file, previews its header and hands the path to the role's opener. A
// choice in the lists rewrites the path box, and a change of that text, typed or derived,
// refreshes the preview. OK sends the box's text and a double click the name clicked; both go
// through openPath, which closes the window only when the opener accepts. The flags opened_ and
// cancelled_ make closeEvent report a cancel once, and not after a route was opened.
RouteFileWindowRole RouteFileWindowRole::openForMonitoring(AppState& state) {
    return {QStringLiteral("Form2"), QStringLiteral("航路ファイルを開く"),
            QStringLiteral("航路ﾌｧｲﾙを開く"),
            [&state](const QString& path) { return openRouteForMonitoring(state, path); }};
}

// The role's opener holds a reference to state, so state must outlive the window.
OpenRouteWindow::OpenRouteWindow(AppState& state, const QString& startDir, QWidget* parent)
    : OpenRouteWindow(startDir, RouteFileWindowRole::openForMonitoring(state), parent) {}

OpenRouteWindow::OpenRouteWindow(const QString& startDir, RouteFileWindowRole role, QWidget* parent)
    : QWidget(parent, Qt::Window), role_(std::move(role)) {
    setObjectName(role_.objectName);
    setWindowTitle(role_.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    filePath_ = new QLineEdit;
    filePath_->setObjectName(QStringLiteral("file_path"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("パス：")));
    pathRow->addWidget(filePath_, 1);
    // Fills frame_ before the connections and deriveCurrentFile below, which use its chooser and
    // buttons.
    frame_ = routeFileFrame(*this, role_.frameCaption, startDir, pathRow);
    resize(560, 460);

    connect(frame_.chooser, &FileChooser::choiceChanged, this, &OpenRouteWindow::deriveCurrentFile);
    connect(filePath_, &QLineEdit::textChanged, this, &OpenRouteWindow::preview);
    connect(frame_.ok, &QPushButton::clicked, this, [this] { openPath(filePath_->text()); });
    connect(frame_.chooser, &FileChooser::fileDoubleClicked, this,
            [this](const QString& name) { openPath(joinPath(frame_.chooser->directory(), name)); });
    // CANCEL, Escape and the close box all end the window the same way.
    connect(frame_.cancel, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    // Run after the connections, so this first fill of the path box also runs preview.
    deriveCurrentFile();

    centreOnScreen(*this, size());
}

// The window's own copy of the current file: RouteData is not touched.
void OpenRouteWindow::deriveCurrentFile() {
    filePath_->setText(withTrailingSeparator(frame_.chooser->directory()) +
                       frame_.chooser->fileName());
}

void OpenRouteWindow::preview(const QString& path) {
    RouteData scratch;
    const RouteFileLocation where = RouteFileLocation::fromPath(path);
    scratch.routeFileDir = where.dir;
    scratch.routeFileBase = where.base;
    // The text may be a bare directory or half typed; isFile stops those before a read is tried.
    const bool accepted = QFileInfo(path).isFile() && ReadRouteHeader(path, scratch).ok();
    frame_.preview.lineName->setText(accepted ? scratch.LINED : QString());
    frame_.preview.operatorName->setText(accepted ? scratch.LTDD : QString());
    frame_.preview.date->setText(accepted ? scratch.DATTD : QString());
}

void OpenRouteWindow::openPath(const QString& path) {
    if (!role_.open(path)) {
        // A refused path ending in "nvd" keeps its preview; any other ending blanks it. The
        // comparison is case sensitive, so "A.NVD" blanks it too.
        if (!path.endsWith(QLatin1String("nvd"))) {
            frame_.preview.lineName->clear();
            frame_.preview.operatorName->clear();
            frame_.preview.date->clear();
        }
        return;
    }
    // Set before close(), because closeEvent runs inside that call and would otherwise emit
    // cancelled.
    opened_ = true;
    close();
    // The window still exists here: WA_DeleteOnClose defers the deletion to the event loop.
    Q_EMIT routeOpened();
}

void OpenRouteWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closed without a route, by any means: the main window's timer runs again.
    if (!opened_ && !cancelled_) {
        // Set before the signal, so a second close event does not report again.
        cancelled_ = true;
        Q_EMIT cancelled();
    }
}

}  // namespace navello
