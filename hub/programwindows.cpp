// Opening, bringing forward and closing the secondary windows in the program's order.
#include "hub/programwindows.h"

#include "base/wholefile.h"
#include "editor/core/editoropening.h"
#include "editor/core/newroute.h"
#include "editor/routeeditor.h"
#include "editor/saveroutewindow.h"
#include "editor/timetablepatternwindow.h"
#include "infowindows/infowindow.h"
#include "infowindows/picturewindow.h"
#include "monitor/core/programclock.h"
#include "monitor/mainwindow.h"
#include "monitor/openroutewindow.h"
#include "monitor/playbackwindow.h"
#include "monitor/shipsearchwindow.h"
#include "ops/operationswindow.h"
#include "platform/core/dialogs.h"
#include "settings/windows/chartchooser.h"
#include "settings/windows/clickreference.h"
#include "settings/windows/displaydetails.h"
#include "settings/windows/preferenceswindow.h"
#include "settings/windows/viewer.h"
#include "settings/windows/viewerchooser.h"
#include "state/appstate.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>

namespace navello {
namespace {

// A return to the main window with a new route closes these, in this order
// (the save and preferences windows join as they are built).
const char* const kClosedOnReturn[] = {"Form2",  "Form14",      "Form15",
                                       "Form16", "PatternForm", "Form18"};

}  // namespace

ProgramWindows::ProgramWindows(AppState& state, QObject* parent)
    : WindowHub(parent), state_(state) {
    // Code that holds only the WindowHub can raise the editor through this signal; with no editor
    // showing, bringForward returns false and nothing happens.
    connect(this, &WindowHub::editorForwardRequested, this,
            [this] { bringForward(QStringLiteral("Form15")); });
}

// The windows are top-level widgets without a parent: the hub outlives none of them.
ProgramWindows::~ProgramWindows() {
    // A QPointer reads null once its window has been deleted elsewhere, and deleting null does
    // nothing, so no window is deleted twice here.
    for (const QPointer<QWidget>& w : std::as_const(open_)) {
        delete w.data();
    }
}

// Keeps the address only and takes no ownership. The information window's track lookup reads it at
// each call and gives null until it has been set.
void ProgramWindows::followTracks(const MainWindow& mainWindow) {
    mainWindow_ = &mainWindow;
}

// A window closed but not yet deleted is no longer open.
QWidget* ProgramWindows::window(const QString& objectName) const {
    // A name never adopted gives a null pointer. Qt counts a minimised or covered window as
    // visible, so such a window is still found and can be brought forward.
    QWidget* w = open_.value(objectName).data();
    return w && w->isVisible() ? w : nullptr;
}

QObject* ProgramWindows::openWindow(const QString& objectName) const {
    return window(objectName);
}

// The result lets a show method choose: true means the open window was raised and nothing need be
// built, false means a new one must be made. Raising changes only the stacking; activating asks
// for the keyboard focus too.
bool ProgramWindows::bringForward(const QString& objectName) {
    QWidget* w = window(objectName);
    if (w) {
        w->raise();
        w->activateWindow();
    }
    return w != nullptr;
}

// Goes through QWidget::close, so the window's own close event runs. A name with no visible window
// is passed over.
void ProgramWindows::close(const QString& objectName) {
    if (QWidget* w = window(objectName)) {
        w->close();
    }
}

// The object name is the key, so a window must have its name before it comes here. Inserting
// replaces the entry of an earlier window of that name, which is why callers first bring that one
// forward or close it.
void ProgramWindows::adopt(QWidget* w) {
    open_.insert(w->objectName(), w);
    w->show();
}

void ProgramWindows::showOpenRoute(const QString& startDir) {
    if (bringForward(QStringLiteral("Form2"))) {
        return;
    }
    auto* w =
        new OpenRouteWindow(startDir, settledFirst(RouteFileWindowRole::openForMonitoring(state_)));
    // The list closeForReturn works through begins with Form2, so the window that sent the signal
    // is closed too, before listeners hear that the route is open.
    connect(w, &OpenRouteWindow::routeOpened, this, [this] {
        closeForReturn();
        Q_EMIT routeOpened();
    });
    connect(w, &OpenRouteWindow::cancelled, this, &WindowHub::routeOpenCancelled);
    adopt(w);
}

void ProgramWindows::showEditRoute(const QString& startDir) {
    // Emitted ahead of the early return, so listeners are told even when the window was already
    // open and is only raised.
    Q_EMIT editRouteShown();
    if (bringForward(QStringLiteral("Form14"))) {
        return;
    }
    // The same window class serves monitoring and editing; its own object name keeps this one
    // apart from Form2 in open_, so both can be tracked at once.
    RouteFileWindowRole role{
        QStringLiteral("Form14"), QStringLiteral("航路の編集と追加"),
        QStringLiteral("航路ﾌｧｲﾙを編集ﾓｰﾄﾞで開く"),
        [this](const QString& path) { return openRouteForEditing(state_, path); }};
    auto* w = new OpenRouteWindow(startDir, settledFirst(std::move(role)));
    connect(w, &OpenRouteWindow::routeOpened, this, &ProgramWindows::showRouteEditor);
    connect(w, &OpenRouteWindow::cancelled, this, &WindowHub::routeOpenCancelled);
    adopt(w);
}

void ProgramWindows::showNewRoute(const QString& startDir) {
    // Asked before anything changes: a refusal leaves the route, the editor and the open windows
    // as they were.
    if (!settleUnsavedEdits()) {
        return;
    }
    Q_EMIT editRouteShown();
    close(QStringLiteral("Form14"));
    // A new line is most often drawn on the chart of the route open now.
    const RouteData& now = state_.routeData;
    // A relative chart path is resolved against the folder of the route still open. This must come
    // before state_.routeData is replaced, because now refers to that same object and would then
    // read the new route.
    const QString chart =
        now.MAPPATH.isEmpty() ? QString() : absoluteAgainst(now.routeFileDir, now.MAPPATH);
    RouteData fresh =
        newRouteTemplate(QDate::currentDate(), isRegularFile(chart) ? chart : QString());
    fresh.routeFileDir = withTrailingSeparator(startDir);
    state_.routeData = std::move(fresh);
    showRouteEditor();
    // showRouteEditor returns nothing, so the new editor is looked up by name. Its save action is
    // triggered at once, as the new route has no file yet.
    if (auto* editor = qobject_cast<RouteEditor*>(window(QStringLiteral("Form15")))) {
        editor->action("manu_save1")->trigger();
    }
}

// Does not settle unsaved edits itself: showNewRoute and the Form14 role have done so before the
// route data was replaced.
void ProgramWindows::showRouteEditor() {
    // The old editor gives way to the new one: its closing is no cancel.
    if (QWidget* old = window(QStringLiteral("Form15"))) {
        disconnect(old, nullptr, this, nullptr);
        old->close();
    }
    auto* editor = new RouteEditor(state_, *this);
    connect(editor, &RouteEditor::closedWithoutSaving, this, &WindowHub::editorClosed);
    adopt(editor);
}

// Each request needs a window of its own, so an open one is closed and rebuilt; raising it would
// show the earlier request.
void ProgramWindows::showSaveRoute(const SaveRouteRequest& request) {
    close(QStringLiteral("Form16"));
    adopt(new SaveRouteWindow(state_.dialogs, request));
}

void ProgramWindows::showTimetablePattern(const TimetablePatternRequest& request) {
    close(QStringLiteral("PatternForm"));
    adopt(new TimetablePatternWindow(state_.dialogs, request));
}

void ProgramWindows::showChartChooser() {
    close(QStringLiteral("Form3"));
    auto* chooser = new ChartChooser(state_);
    connect(chooser, &ChartChooser::mapPathChosen, this, &WindowHub::reportMapPathChosen);
    adopt(chooser);
}

void ProgramWindows::showPreferences() {
    if (bringForward(QStringLiteral("Form18"))) {
        return;
    }
    auto* w = new PreferencesWindow(state_);
    // The click reference window's saved signal is forwarded to this same hub signal, so listeners
    // handle both kinds of saving alike.
    connect(w, &PreferencesWindow::saved, this, &WindowHub::preferencesSaved);
    connect(w, &PreferencesWindow::clickReferenceRequested, this,
            &ProgramWindows::showClickReference);
    connect(w, &PreferencesWindow::viewerChooserRequested, this,
            &ProgramWindows::showViewerChooser);
    adopt(w);
}

void ProgramWindows::showClickReference() {
    if (bringForward(QStringLiteral("ClickRef_Set"))) {
        return;
    }
    auto* w = new ClickReferenceWindow(state_);
    connect(w, &ClickReferenceWindow::saved, this, &WindowHub::preferencesSaved);
    adopt(w);
}

void ProgramWindows::showPlayback() {
    if (bringForward(QStringLiteral("PlaybackForm"))) {
        return;
    }
    adopt(new PlaybackWindow(state_));
}

void ProgramWindows::showShipSearch() {
    if (bringForward(QStringLiteral("ShipSearchForm"))) {
        return;
    }
    auto* w = new ShipSearchWindow(state_);
    connect(w, &ShipSearchWindow::shipChosen, this, &WindowHub::shipChosen);
    adopt(w);
}

void ProgramWindows::showOperations() {
    // An open window is raised before the route's path is looked at, so the message appears only
    // when a new window would have to be built.
    if (bringForward(QStringLiteral("OpsForm"))) {
        return;
    }
    // The journal lies beside the route's file: a route never saved has none.
    if (state_.routeData.routeFilePath.isEmpty()) {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("航路ﾌｧｲﾙが開かれていません。\r"
                                              "航路ﾌｧｲﾙを開いてから運航情報を開いて下さい。"));
        return;
    }
    // The day the monitor's clock shows, played back or not.
    adopt(new OperationsWindow(state_, instantDate(monitorInstant(state_))));
}

void ProgramWindows::showDisplayDetails() {
    close(QStringLiteral("PSG_DTL"));
    auto* details = new DisplayDetails(state_);
    connect(details, &DisplayDetails::finished, this, &WindowHub::reportDisplayDetailsClosed);
    adopt(details);
}

void ProgramWindows::returnToMonitor() {
    // Set before the signal, so that whatever answers routeOpened already finds the monitor
    // active.
    state_.monitorState = QStringLiteral("active");
    closeForReturn();
    Q_EMIT routeOpened();
}

void ProgramWindows::showInformation(const InformationRequest& request) {
    close(QStringLiteral("InfoForm"));
    // The tracks are fetched anew at each call, not copied when the window opens. Ships count from
    // 1: with six elements, 1 to 5 give a track, while 0 and 6 give null. The pointer leads into
    // the main window's vector, so it should not be kept after that vector changes.
    auto* info = new InfoWindow(state_, [this](int ship) -> const ShipTrack* {
        if (!mainWindow_) {
            return nullptr;
        }
        const QVector<ShipTrack>& tracks = mainWindow_->tracks();
        return ship >= 1 && ship < tracks.size() ? &tracks[ship] : nullptr;
    });
    connect(info, &InfoWindow::pictureRequested, this, &ProgramWindows::showPicture);
    connect(info, &InfoWindow::viewerRequested, this, &ProgramWindows::openViewer);
    // Filled before adopt shows it, so the window does not appear empty; place() follows once it
    // is shown.
    info->fill(request);
    adopt(info);
    info->place();
}

void ProgramWindows::showPicture(int ship) {
    const QString path = PictureWindow::picturePath(state_, ship);
    // Checked before the old picture is closed, so a bad path leaves the picture on screen in
    // place.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("船舶画像ファイルのパスが正しく指定されていません。\r"
                                              "画像ファイルのパスを確認してみて下さい。\r\r"
                                              "指定されている画像ファイル：\r") +
                                   path);
        return;
    }
    close(QStringLiteral("PictureForm"));
    adopt(new PictureWindow(state_, ship));
}

void ProgramWindows::openViewer(const QString& document, const QString& mode) {
    // The callback may run after this hub is gone, so it holds a guarded pointer and a copy of
    // mode. A failure reported at once opens the chooser directly; a later status goes through
    // askForViewerChooser first.
    const QPointer<ProgramWindows> self(this);
    const bool failed = OpenInViewer(state_, document, mode, [self, mode](int status) {
        if (self && askForViewerChooser(self->state_, mode, status)) {
            self->showViewerChooser();
        }
    });
    if (failed) {
        showViewerChooser();
    }
}

void ProgramWindows::showViewerChooser() {
    close(QStringLiteral("Form4"));
    adopt(new ViewerChooser(state_));
}

RouteFileWindowRole ProgramWindows::settledFirst(RouteFileWindowRole role) {
    // The original open function is moved into the wrapper before the wrapper takes its place, so
    // the call inside reaches the original and not itself. If settling is refused, && stops there:
    // the route is not opened and the window gets false.
    role.open = [this, open = std::move(role.open)](const QString& path) {
        return settleUnsavedEdits() && open(path);
    };
    return role;
}

bool ProgramWindows::settleUnsavedEdits() {
    // With no visible editor there is nothing to settle and the answer is true; otherwise the
    // editor decides, and false means the caller must stop.
    auto* editor = qobject_cast<RouteEditor*>(window(QStringLiteral("Form15")));
    return !editor || editor->settleUnsavedChanges();
}

void ProgramWindows::closeForReturn() {
    // Windows outside the list, such as playback, ship search and operations, stay open.
    for (const char* name : kClosedOnReturn) {
        close(QString::fromLatin1(name));
    }
}

}  // namespace navello
