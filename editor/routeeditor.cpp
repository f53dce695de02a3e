// Form15: start-up, its controls and their layout; the cell edits are in
// editorcells.cpp, the changes, saves and closing in editorchanges.cpp.
#include "editor/routeeditor.h"

#include "editor/core/editorlayout.h"
#include "editor/editorgrid.h"
#include "editor/editortexts.h"
#include "platform/clicklabel.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/filelists.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace navello {
namespace {

// Twips.
const QSize kCombo2Size(2400, 300);
// At 1440 twips to the inch, the multi-line editor is about 2.9 inches wide and 1.25 high.
const QSize kText4Size(4200, 1800);
const QSize kPhotoSelectSize(2400, 1500);

}  // namespace

// Builds the controls first, then the menus, and only then sizes the window, because the height
// depends on the filled menu bar. The route data is loaded last, before the handlers that react to
// typing are connected.
RouteEditor::RouteEditor(AppState& state, WindowHub& windows, QWidget* parent)
    : QMainWindow(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("Form15"));
    // Closing the window deletes it, so it has to be created with new, and pointers to it end with
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildMenus();
    statusBar();  // the line that tells a save has been made, there from the start
    // The problems list below the design's client area, a few lines high.
    constexpr int kProblemsHeight = 96;
    // The design's client size counts neither the menu bar nor the problems list, so both heights
    // are added to leave the controls their full area.
    resize(twipsToPixels(kEditorDesignClient) +
           QSize(0, menuBar()->sizeHint().height() + kProblemsHeight));
    resizeDocks({problemsDock_}, {kProblemsHeight}, Qt::Vertical);
    move(twipsToPixels(QPoint(180, 900)));
    // Must come before the textChanged connection below: load fills Text5 with setPlainText, which
    // sends that signal and would clear released_ without any typing.
    load();
    // The table selector from the keyboard; Tab leaves the route information box.
    auto* tables = new QShortcut(QKeySequence(QStringLiteral("Alt+T")), this);
    connect(tables, &QShortcut::activated, this, [this] {
        hidePopups();
        combo1_->setFocus(Qt::ShortcutFocusReason);
    });
    text5_->setTabChangesFocus(true);
    // Typing after the changes were let go makes them worth asking about again.
    connect(text1_, &QLineEdit::textEdited, this, [this] { released_ = false; });
    connect(text2_, &QLineEdit::textEdited, this, [this] { released_ = false; });
    // QPlainTextEdit has no signal for typing alone. This one also fires when code sets the text,
    // unlike textEdited on the two line edits.
    connect(text5_, &QPlainTextEdit::textChanged, this, [this] { released_ = false; });
}

// The controls go while the window is whole: their last signals and events
// (a pick list that commits as it loses its line edit) still find it.
RouteEditor::~RouteEditor() {
    // takeCentralWidget hands the widget over to the caller, hence the delete. From then on
    // centralWidget() is null, which layoutControls checks for.
    delete takeCentralWidget();
}

// Searches all descendants and gives null for an unknown name; buildMenus uses the result
// unchecked, so its names must match the menu tables.
QAction* RouteEditor::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QLabel* RouteEditor::shipsLabel() const {
    return ships_;
}

QLabel* RouteEditor::mapPathLabel() const {
    return mapPath_;
}

// Numbered as in the object names: button(3) is Command3, held at index 2. A number outside 1 to 4
// gives null.
QPushButton* RouteEditor::button(int n) const {
    return n >= 1 && n <= 4 ? commands_[size_t(n - 1)] : nullptr;
}

// Gives the widget whether it is shown or hidden; null is left for a value outside the
// enumeration.
QWidget* RouteEditor::popup(PopupEditor editor) const {
    switch (editor) {
        case PopupEditor::PickList:
            return combo2_;
        case PopupEditor::Text:
            return text3_;
        case PopupEditor::MultiLine:
            return text4_;
        case PopupEditor::Picture:
            return photoSelect_;
    }
    return nullptr;
}

void RouteEditor::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    frame1_ = new QGroupBox(QStringLiteral("航路の設定"), client);
    frame1_->setObjectName(QStringLiteral("Frame1"));

    // The labels are ClickLabels because connectControls answers a click on them with a hint.
    auto label = [this](const char* name, const char16_t* caption) {
        auto* l = new ClickLabel(QString::fromUtf16(caption), frame1_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    label1_ = label("Label1", u"運行航路:");
    label3_ = label("Label3", u"運行会社:");
    label2_ = label("Label2", u"ﾏｯﾌﾟﾌｧｲﾙﾊﾟｽ:");
    label4_ = label("Label4", u"就航船数:");
    label5_ = label("Label5", u"案内板:");
    mapPath_ = label("map_path", u"");
    ships_ = label("ships", u"");
    for (ClickLabel* l : {mapPath_, ships_}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    text1_ = new QLineEdit(frame1_);
    text1_->setObjectName(QStringLiteral("Text1"));
    text2_ = new QLineEdit(frame1_);
    text2_->setObjectName(QStringLiteral("Text2"));
    text5_ = new QPlainTextEdit(frame1_);
    text5_->setObjectName(QStringLiteral("Text5"));
    text5_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window's own eventFilter sees the events of these boxes before they do.
    text5_->installEventFilter(this);
    text1_->installEventFilter(this);
    text2_->installEventFilter(this);
    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setMaxVisibleItems(16);
    combo1_->installEventFilter(this);
    combo3_ = new QComboBox(frame1_);
    combo3_->setObjectName(QStringLiteral("Combo3"));
    grid_ = new EditorGrid(frame1_);

    // The order matters: connectControls uses the pointers that the two calls before it set.
    buildCommands(client);
    buildPopups(client);
    connectControls();
    buildProblemsDock();
}

void RouteEditor::buildCommands(QWidget* client) {
    auto command = [this, client](int n, const char16_t* caption) {
        // Command3 belongs to the frame and the others to the client area. The parent decides what
        // the button's rectangle in layoutControls is relative to.
        auto* b = new QPushButton(QString::fromUtf16(caption), n == 3 ? frame1_ : client);
        b->setObjectName(QStringLiteral("Command%1").arg(n));
        commands_[size_t(n - 1)] = b;
        return b;
    };
    command(1, u"OK");
    command(2, u"CANCEL");
    command(3, u"参照");
    command(4, u"その他の設定");
}

// The pop-up editors stand over the whole form, hidden until a cell edit opens one.
void RouteEditor::buildPopups(QWidget* client) {
    // Children of the client area and not of the frame, so the frame's edge does not clip them.
    // Being created after the frame, they also stack above it.
    combo2_ = new QComboBox(client);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    // Needed before the filter loop below: a combo box has a line edit only while it is editable,
    // and lineEdit() would be null.
    combo2_->setEditable(true);
    // Enter on a typed text would otherwise add that text to the list as a new entry.
    combo2_->setInsertPolicy(QComboBox::NoInsert);
    combo2_->setMaxVisibleItems(16);
    combo2_->resize(twipsToPixels(kCombo2Size));
    text3_ = new QLineEdit(client);
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->resize(twipsToPixels(kCombo2Size));
    text4_ = new QPlainTextEdit(client);
    text4_->setObjectName(QStringLiteral("Text4"));
    text4_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text4_->resize(twipsToPixels(kText4Size));
    photoSelect_ = new FileList(client);
    photoSelect_->setObjectName(QStringLiteral("PhotoSelect"));
    photoSelect_->setPattern(QStringLiteral("*.bmp"));
    photoSelect_->resize(twipsToPixels(kPhotoSelectSize));
    // The line edit inside Combo2 is a widget of its own that receives the typing, so a filter on
    // the combo box alone would miss its keys. The casts give the braced list a single element
    // type.
    for (QWidget* w : {static_cast<QWidget*>(combo2_), static_cast<QWidget*>(combo2_->lineEdit()),
                       static_cast<QWidget*>(text3_), static_cast<QWidget*>(text4_),
                       static_cast<QWidget*>(photoSelect_)}) {
        w->installEventFilter(this);
    }
    hidePopups();
}

void RouteEditor::connectControls() {
    // activated reports a user's choice only; setCurrentIndex does not send it, so load calls
    // tableChosen itself.
    connect(combo1_, &QComboBox::activated, this, &RouteEditor::tableChosen);
    connect(combo3_, &QComboBox::activated, this, [this](int index) {
        // Copied before the write below, since recorded takes the data as it was before the step,
        // together with the step's name.
        const RouteData before = state_.routeData;
        state_.routeData.INFOBOADLOCATE = combo3_->itemText(index);
        changed();
        recorded(before, QStringLiteral("案内板"));
    });
    connect(grid_, &EditorGrid::gridClicked, this, &RouteEditor::gridClicked);
    // beginCellEdit takes no arguments, so the cell is put into editor_ first. The row is at least
    // 1 here, as the grid reports no double clicks on its header row; the column can be 0, the key
    // column.
    connect(grid_, &EditorGrid::gridDoubleClicked, this, [this](int row, int column) {
        editor_.currentRow = row;
        editor_.currentColumn = column;
        beginCellEdit();
    });
    connect(grid_, &EditorGrid::keyDown, this, &RouteEditor::gridKeyDown);
    connect(grid_, &EditorGrid::mousePressed, this, &RouteEditor::gridMousePressed);
    // A choice in the pick list commits where the cell takes a choice.
    connect(combo2_, &QComboBox::activated, this, [this](int index) {
        // The box also reports a typed entry's text when it merely loses the
        // focus (a click on the grid): only a choice made in the box counts.
        if (!combo2_->isVisible() || !combo2_->lineEdit()->hasFocus()) {
            return;
        }
        // The list opens only on cells whose column takes a choice from it.
        commit(PopupEditor::PickList, combo2_->itemText(index));
    });
    connect(photoSelect_, &FileList::fileDoubleClicked, this,
            [this](const QString& name) { commit(PopupEditor::Picture, name); });

    connect(label1_, &ClickLabel::clicked, this, [this] { hint(msg::kTypeIntoTheBox); });
    connect(label3_, &ClickLabel::clicked, this, [this] { hint(msg::kTypeIntoTheBox); });
    connect(label2_, &ClickLabel::clicked, this, [this] { hint(msg::kUseTheBrowseButton); });
    connect(mapPath_, &ClickLabel::clicked, this, [this] { hint(msg::kUseTheBrowseButton); });
    connect(label4_, &ClickLabel::clicked, this, [this] { hint(msg::kChangeShipsByRows); });
    connect(ships_, &ClickLabel::clicked, this, [this] { hint(msg::kChangeShipsByRows); });
    // The outcome is dropped here, while the menu's closing entry tests it and brings the monitor
    // forward after a cancel.
    connect(commands_[0], &QPushButton::clicked, this, &RouteEditor::confirmAndReturn);
    connect(commands_[1], &QPushButton::clicked, this, &QWidget::close);
    connect(commands_[2], &QPushButton::clicked, this, [this] {
        state_.chartMode = QStringLiteral("mappath");
        // The data before the choice. It is kept until mapPathChosen arrives, because the result
        // comes by signal and not from the call below.
        pendingMapPath_ = state_.routeData;
        windows_.showChartChooser();
    });
    connect(commands_[3], &QPushButton::clicked, this, [this] {
        // Taken before the window opens, so that it still holds the settings from before any
        // choice made there.
        pendingDetails_ = state_.routeData;
        windows_.showDisplayDetails();
    });
    // With this as the context object, Qt drops the connection when the editor is deleted, so a
    // later signal from the hub cannot reach a dead window.
    connect(&windows_, &WindowHub::mapPathChosen, this, [this] {
        mapPath_->setText(state_.routeData.MAPPATH);
        // The label follows every chosen path, but a step is recorded only when Command3 left a
        // copy. The reset keeps a second signal from recording the same step again.
        if (pendingMapPath_) {
            recorded(*pendingMapPath_, QStringLiteral("海図"));
            pendingMapPath_.reset();
        }
    });
    // The display details window closed: what it chose is one step.
    connect(&windows_, &WindowHub::displayDetailsClosed, this, [this] {
        // However many settings were changed in that window, the one copy gives one step. Without
        // a copy from Command4 nothing is recorded.
        if (pendingDetails_) {
            recorded(*pendingDetails_, QStringLiteral("表示設定"));
            pendingDetails_.reset();
        }
    });
    connect(&windows_, &WindowHub::chartDoubleClicked, this, &RouteEditor::pointPicked);
}

void RouteEditor::buildProblemsDock() {
    problemsDock_ = new QDockWidget(QStringLiteral("問題点"), this);
    problemsDock_->setObjectName(QStringLiteral("ProblemsDock"));
    // The closable feature is left out, so the user can move or float the list but has no button
    // to close it.
    problemsDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    problems_ = new QListWidget(problemsDock_);
    problems_->setObjectName(QStringLiteral("Problems"));
    problems_->setWordWrap(true);  // a warning says what happens and what to do: read whole
    problemsDock_->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, problemsDock_);
    // problemChosen gets only the row number, so the order of the entries in the list carries
    // meaning.
    connect(problems_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { problemChosen(problems_->row(item)); });
}

// Meant to run once, on empty controls: addItems appends, so a second call would double the
// entries of Combo1 and Combo3.
void RouteEditor::load() {
    const RouteData& d = state_.routeData;
    // An empty file path means a route without a file yet, and the title then says so in place of
    // the path.
    setWindowTitle(QStringLiteral("航路の設定－") +
                   (d.routeFilePath.isEmpty() ? QStringLiteral("新しい航路") : d.routeFilePath));
    text1_->setText(d.LINED);
    text2_->setText(d.LTDD);
    // The box wants plain line feeds: a stored "A\r\nB" is shown as "A\nB".
    text5_->setPlainText(boxText(d.routeInfoText));
    mapPath_->setText(d.MAPPATH);
    ships_->setText(QString::number(d.MAX_SHIP));
    combo3_->addItems(boardCorners(state_.messages));
    // A stored corner that is not in the list gives -1 from findText, which leaves the box with
    // nothing selected.
    combo3_->setCurrentIndex(combo3_->findText(d.INFOBOADLOCATE, Qt::MatchExactly));
    // The first cell below the header row and right of the key column, in grid coordinates; set
    // before tableChosen runs.
    editor_.currentRow = 1;
    editor_.currentColumn = 1;
    combo1_->addItems(tableEntries(state_.messages, d));
    editor_.schedulesOpenable = QStringLiteral("YES");
    combo1_->setCurrentIndex(0);
    tableChosen(0);
    refreshProblems();
    // Comes last, so that anything the calls above change in the route data already counts as
    // saved.
    saved_ = d;
}

void RouteEditor::hint(int message) {
    state_.dialogs.message(programTitle(), state_.messages[message]);
}

// The controls are in no Qt layout, so nothing else would move them when the window changes size.
void RouteEditor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutControls();
}

// The resize rules, in twips, on the window's outer size as the rules count it.
void RouteEditor::layoutControls() {
    // There may be no central widget: before buildControls has set one, or once the destructor has
    // taken it away.
    if (!centralWidget()) {
        return;
    }
    // The sizes go from pixels to twips for the rules and come back to pixels below. The height
    // kept for Text5 goes in as well, since it may differ from the design's.
    const EditorLayout l = editorLayout(pixelsToTwips(centralWidget()->size()), text5Height_);
    const std::pair<QWidget*, QRect> places[] = {
        {frame1_, l.frame},
        {label1_, l.routeNameLabel},
        {text1_, l.routeName},
        {label4_, l.shipsLabel},
        {ships_, l.ships},
        {label2_, l.mapPathLabel},
        {mapPath_, l.mapPath},
        {commands_[2], l.browse},
        {combo1_, l.tableSelector},
        {label3_, l.operatorLabel},
        {text2_, l.operatorName},
        {label5_, l.boardLabel},
        {combo3_, l.boardCorner},
        {text5_, l.routeInformation},
        {grid_, l.grid},
        {commands_[0], l.ok},
        {commands_[1], l.cancel},
        {commands_[3], l.moreSettings},
    };
    // Each rectangle is relative to its widget's parent: the client area for the frame, OK, CANCEL
    // and Command4, and the frame for all the rest. A control moved to another parent needs its
    // rectangle changed too.
    for (const auto& [widget, twips] : places) {
        widget->setGeometry(twipsToPixels(twips));
    }
    // A tall route information box covers the top of the grid.
    text5_->raise();
}

}  // namespace navello
