// Form15: start-up, layout, the table choice, the grid's events and the pop-up editors.
#include "editor/routeeditor.h"

#include "editor/core/editorlayout.h"
#include "editor/core/gridlayouts.h"
#include "editor/core/pointpicking.h"
#include "editor/core/rowoperations.h"
#include "editor/core/saving.h"
#include "editor/editorgrid.h"
#include "platform/clicklabel.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/filelists.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDockWidget>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace navello {
namespace {

// Twips.
const QSize kCombo2Size(2400, 300);
const QSize kText4Size(4200, 1800);
const QSize kPhotoSelectSize(2400, 1500);

// Text boxes hold line feeds; the records hold carriage return + line feed.
QString boxText(QString stored) {
    return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString recordText(QString box) {
    return box.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

RouteEditor::RouteEditor(AppState& state, WindowHub& windows, QWidget* parent)
    : QMainWindow(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("Form15"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildMenus();
    statusBar();  // the line that tells a save has been made, there from the start
    // The problems list below the design's client area, a few lines high.
    constexpr int kProblemsHeight = 96;
    resize(twipsToPixels(kEditorDesignClient) +
           QSize(0, menuBar()->sizeHint().height() + kProblemsHeight));
    resizeDocks({problemsDock_}, {kProblemsHeight}, Qt::Vertical);
    move(twipsToPixels(QPoint(180, 900)));
    load();
}

// The controls go while the window is whole: their last signals and events
// (a pick list that commits as it loses its line edit) still find it.
RouteEditor::~RouteEditor() {
    delete takeCentralWidget();
}

QAction* RouteEditor::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QLabel* RouteEditor::shipsLabel() const {
    return ships_;
}

QLabel* RouteEditor::mapPathLabel() const {
    return mapPath_;
}

QPushButton* RouteEditor::button(int n) const {
    return n >= 1 && n <= 4 ? commands_[size_t(n - 1)] : nullptr;
}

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
    text5_->installEventFilter(this);
    text1_->installEventFilter(this);
    text2_->installEventFilter(this);
    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setMaxVisibleItems(16);
    combo3_ = new QComboBox(frame1_);
    combo3_->setObjectName(QStringLiteral("Combo3"));
    grid_ = new EditorGrid(frame1_);

    auto command = [this, client](int n, const char16_t* caption) {
        auto* b = new QPushButton(QString::fromUtf16(caption), n == 3 ? frame1_ : client);
        b->setObjectName(QStringLiteral("Command%1").arg(n));
        commands_[size_t(n - 1)] = b;
        return b;
    };
    command(1, u"OK");
    command(2, u"CANCEL");
    command(3, u"参照");
    command(4, u"その他の設定");

    // The pop-up editors stand over the whole form, hidden until a cell edit opens one.
    combo2_ = new QComboBox(client);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    combo2_->setEditable(true);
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
    for (QWidget* w : {static_cast<QWidget*>(combo2_), static_cast<QWidget*>(combo2_->lineEdit()),
                       static_cast<QWidget*>(text3_), static_cast<QWidget*>(text4_),
                       static_cast<QWidget*>(photoSelect_)}) {
        w->installEventFilter(this);
    }
    hidePopups();

    connect(combo1_, &QComboBox::activated, this, &RouteEditor::tableChosen);
    connect(combo3_, &QComboBox::activated, this, [this](int index) {
        const RouteData before = state_.routeData;
        state_.routeData.INFOBOADLOCATE = combo3_->itemText(index);
        changed();
        recorded(before, QStringLiteral("案内板"));
    });
    connect(grid_, &EditorGrid::gridClicked, this, &RouteEditor::gridClicked);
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
        const OpenCell& cell = openCells_[size_t(PopupEditor::PickList)];
        const TableKind kind = tableKind(cell.table);
        const bool takesChoice = (kind == TableKind::Route && cell.column <= 3) ||
                                 (kind == TableKind::Seaways && cell.column >= 2) ||
                                 kind == TableKind::Timetable;
        if (takesChoice) {
            commit(PopupEditor::PickList, combo2_->itemText(index));
        }
    });
    connect(photoSelect_, &FileList::fileDoubleClicked, this,
            [this](const QString& name) { commit(PopupEditor::Picture, name); });

    connect(label1_, &ClickLabel::clicked, this, [this] { hint(msg::kTypeIntoTheBox); });
    connect(label3_, &ClickLabel::clicked, this, [this] { hint(msg::kTypeIntoTheBox); });
    connect(label2_, &ClickLabel::clicked, this, [this] { hint(msg::kUseTheBrowseButton); });
    connect(mapPath_, &ClickLabel::clicked, this, [this] { hint(msg::kUseTheBrowseButton); });
    connect(label4_, &ClickLabel::clicked, this, [this] { hint(msg::kChangeShipsByRows); });
    connect(ships_, &ClickLabel::clicked, this, [this] { hint(msg::kChangeShipsByRows); });
    connect(commands_[0], &QPushButton::clicked, this, &RouteEditor::confirmAndReturn);
    connect(commands_[1], &QPushButton::clicked, this, &QWidget::close);
    connect(commands_[2], &QPushButton::clicked, this, [this] {
        state_.chartMode = QStringLiteral("mappath");
        pendingMapPath_ = state_.routeData;
        windows_.showChartChooser();
    });
    connect(commands_[3], &QPushButton::clicked, this, [this] {
        pendingDetails_ = state_.routeData;
        windows_.showDisplayDetails();
    });
    connect(&windows_, &WindowHub::mapPathChosen, this, [this] {
        mapPath_->setText(state_.routeData.MAPPATH);
        if (pendingMapPath_) {
            recorded(*pendingMapPath_, QStringLiteral("海図"));
            pendingMapPath_.reset();
        }
    });
    // The display details window closed: what it chose is one step.
    connect(&windows_, &WindowHub::editorForwardRequested, this, [this] {
        if (pendingDetails_) {
            recorded(*pendingDetails_, QStringLiteral("表示設定"));
            pendingDetails_.reset();
        }
    });

    problemsDock_ = new QDockWidget(QStringLiteral("問題点"), this);
    problemsDock_->setObjectName(QStringLiteral("ProblemsDock"));
    problemsDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    problems_ = new QListWidget(problemsDock_);
    problems_->setObjectName(QStringLiteral("Problems"));
    problemsDock_->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, problemsDock_);
    connect(problems_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { problemChosen(problems_->row(item)); });
    connect(&windows_, &WindowHub::chartDoubleClicked, this, &RouteEditor::pointPicked);
}

void RouteEditor::load() {
    const RouteData& d = state_.routeData;
    setWindowTitle(QStringLiteral("航路の設定－") + d.routeFilePath);
    text1_->setText(d.LINED);
    text2_->setText(d.LTDD);
    text5_->setPlainText(boxText(d.routeInfoText));
    mapPath_->setText(d.MAPPATH);
    ships_->setText(QString::number(d.MAX_SHIP));
    combo3_->addItems(boardCorners(state_.messages));
    combo3_->setCurrentIndex(combo3_->findText(d.INFOBOADLOCATE, Qt::MatchExactly));
    editor_.currentRow = 1;
    editor_.currentColumn = 1;
    combo1_->addItems(tableEntries(state_.messages, d));
    editor_.schedulesOpenable = QStringLiteral("YES");
    combo1_->setCurrentIndex(0);
    tableChosen(0);
    refreshProblems();
    saved_ = d;
    // Typing after the changes were let go makes them worth asking about again.
    connect(text1_, &QLineEdit::textEdited, this, [this] { released_ = false; });
    connect(text2_, &QLineEdit::textEdited, this, [this] { released_ = false; });
    connect(text5_, &QPlainTextEdit::textChanged, this, [this] { released_ = false; });
}

void RouteEditor::tableChosen(int index) {
    // An open pop-up belongs to the table it was opened on.
    hidePopups();
    const TableChoice choice = chooseTable(editor_, state_.routeData, index);
    if (!choice.shown) {
        state_.dialogs.message(programTitle(), choice.message);
        // The selector names the table the grid still shows.
        combo1_->setCurrentIndex(editor_.currentTable);
        return;
    }
    buildTableGrid();
}

void RouteEditor::buildTableGrid() {
    grid_->setGridLayout(gridLayout(editor_, state_.routeData));
    showRecordRows();
}

void RouteEditor::showRecordRows() {
    const RouteData& d = state_.routeData;
    const GridLayout g = gridLayout(editor_, d);
    // A row operation changes the row count only: the cells are kept and written again.
    grid_->setRowCount(g.rows - 1, g.firstRowHeight);
    for (int row = 1; row < g.rows; ++row) {
        for (int column = 0; column < g.columns.size(); ++column) {
            grid_->setCellText(row, column, cellText(editor_, d, row, column));
        }
    }
}

void RouteEditor::gridClicked(int row, int column) {
    hidePopups();
    grid_->setFocus();
    editor_.currentColumn = column;
    editor_.currentRow = row;
    if (row == 0) {
        state_.dialogs.message(programTitle(), state_.messages[msg::kRowNotEditable]);
        grid_->setGridCell(1, qMax(column, 1));
        editor_.currentRow = grid_->gridRow();
    }
}

void RouteEditor::gridKeyDown(int key) {
    switch (key) {
        case Qt::Key_F2:
            editor_.currentRow = grid_->gridRow();
            editor_.currentColumn = grid_->gridColumn();
            beginCellEdit();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The cell the cursor is leaving.
            editor_.currentRow = grid_->gridRow();
            editor_.currentColumn = grid_->gridColumn();
            break;
        default:
            break;
    }
}

void RouteEditor::gridMousePressed(const QPoint& at) {
    const QPoint gridAt = grid_->mapTo(centralWidget(), QPoint(0, 0));
    const QPoint form = at + gridAt;
    editor_.lastMouseDown = QPoint(pixelsToTwips(form.x()) + 300, pixelsToTwips(form.y()));
}

void RouteEditor::beginCellEdit() {
    combo2_->clear();
    text3_->clear();
    const CellEditStart start = BeginCellEdit(editor_, state_.routeData, state_.messages);
    if (start.kind == CellEditStart::Kind::HeaderRow) {
        state_.dialogs.message(programTitle(), state_.messages[start.message]);
        grid_->setGridCell(1, qMax(editor_.currentColumn, 1));
        return;
    }
    const QRect grid(grid_->mapTo(centralWidget(), QPoint(0, 0)), grid_->size());
    editor_.editBoxPosition =
        PlaceEditBox(state_.preferences, editor_.lastMouseDown,
                     QRect(pixelsToTwips(grid.topLeft().x()), pixelsToTwips(grid.topLeft().y()),
                           pixelsToTwips(grid.width()), pixelsToTwips(grid.height())),
                     pixelsToTwips(combo2_->size()), editor_.editBoxPosition);
    if (start.kind == CellEditStart::Kind::HideAll) {
        hidePopups();
        return;
    }
    switch (start.editor) {
        case PopupEditor::PickList:
            combo2_->addItems(start.list);
            combo2_->setCurrentIndex(combo2_->findText(start.text, Qt::MatchExactly));
            combo2_->setEditText(start.text);
            break;
        case PopupEditor::Text:
            text3_->setText(start.text);
            break;
        case PopupEditor::MultiLine:
            text4_->setPlainText(boxText(start.text));
            break;
        case PopupEditor::Picture: {
            photoSelect_->setPath(start.directory);
            const auto found = photoSelect_->findItems(start.text, Qt::MatchExactly);
            if (!found.isEmpty()) {
                photoSelect_->setCurrentItem(found.first());
            }
            break;
        }
    }
    openCells_[size_t(start.editor)] = {editor_.currentTable, editor_.currentRow,
                                        editor_.currentColumn};
    QWidget* w = popup(start.editor);
    // Wholly inside the window, wherever the click that opened it was.
    const QWidget* area = w->parentWidget();
    w->move(area ? frameInside(twipsToPixels(editor_.editBoxPosition), w->size(), area->rect())
                 : twipsToPixels(editor_.editBoxPosition));
    w->show();
    w->raise();
    w->setFocus();
    if (start.editor == PopupEditor::Text) {
        text3_->selectAll();
    }
}

void RouteEditor::commit(PopupEditor which, const QString& text) {
    const OpenCell cell = openCells_[size_t(which)];
    if (cell.table != editor_.currentTable) {
        closePopup(which);
        return;
    }
    editor_.currentRow = cell.row;
    editor_.currentColumn = cell.column;
    RouteData& d = state_.routeData;
    const RouteData before = d;
    CommitResult r = CommitCellEdit(editor_, d, state_.messages, text);
    if (r.kind == CommitKind::Question) {
        const Answer answer = state_.dialogs.message(r.title, r.text, Buttons::OkCancel);
        r = CommitCellEdit(editor_, d, state_.messages, text, answer == Answer::Ok);
    }
    switch (r.kind) {
        case CommitKind::Stored:
            for (int column : std::as_const(r.columns)) {
                grid_->setCellText(cell.row, column, cellText(editor_, d, cell.row, column));
            }
            changed();
            recorded(before, QStringLiteral("セルの変更"));
            closePopup(which);
            grid_->setGridCell(cell.row, cell.column);
            break;
        case CommitKind::Refused:
            if (r.retry) {
                const Answer answer =
                    state_.dialogs.message(programTitle(), r.text, Buttons::OkCancel);
                if (answer == Answer::Ok) {
                    beginCellEdit();
                } else {
                    closePopup(which);
                }
            } else {
                state_.dialogs.message(programTitle(), r.text);
                if (r.closesEditor) {
                    closePopup(which);
                } else {
                    popup(which)->setFocus();
                }
            }
            break;
        case CommitKind::Question:
        case CommitKind::Nothing:
            if (r.closesEditor) {
                closePopup(which);
            } else if (which == PopupEditor::PickList) {
                grid_->setFocus();
            }
            break;
    }
}

void RouteEditor::closePopup(PopupEditor editor) {
    popup(editor)->hide();
    grid_->setFocus();
}

void RouteEditor::hidePopups() {
    for (PopupEditor e :
         {PopupEditor::PickList, PopupEditor::Text, PopupEditor::MultiLine, PopupEditor::Picture}) {
        popup(e)->hide();
    }
}

void RouteEditor::rowOperation(int which) {
    // The records under an open pop-up move: it is closed first.
    hidePopups();
    RouteData& d = state_.routeData;
    const RouteData before = d;
    const RowResult r = which == 0   ? InsertRow(editor_, d)
                        : which == 1 ? DeleteRow(editor_, d)
                                     : AppendRow(editor_, d);
    if (r.message) {
        state_.dialogs.message(programTitle(), state_.messages[r.message]);
    }
    if (!r.changed) {
        return;
    }
    if (r.shipCountChanged) {
        ships_->setText(QString::number(d.MAX_SHIP));
    }
    changed();
    recorded(before, which == 0   ? QStringLiteral("行挿入")
                     : which == 1 ? QStringLiteral("行削除")
                                  : QStringLiteral("最終行に挿入"));
    showRecordRows();
    grid_->setFocus();
}

void RouteEditor::changed() {
    state_.routeChanged();
    released_ = false;
}

void RouteEditor::recorded(const RouteData& before, const QString& label) {
    history_.record(before, state_.routeData, label);
    action("menu_undo")->setEnabled(history_.canUndo());
    action("menu_redo")->setEnabled(history_.canRedo());
    refreshProblems();
}

void RouteEditor::undo() {
    const RouteData before = state_.routeData;
    if (history_.undo(state_.routeData)) {
        showRestored(before);
    }
}

void RouteEditor::redo() {
    const RouteData before = state_.routeData;
    if (history_.redo(state_.routeData)) {
        showRestored(before);
    }
}

void RouteEditor::showRestored(const RouteData& before) {
    hidePopups();
    changed();
    const RouteData& d = state_.routeData;
    // The change is shown where it happened, even in a table not shown.
    const int table = changedTable(before, d, editor_.currentTable);
    if (table >= 0 && table != editor_.currentTable && table < combo1_->count() &&
        chooseTable(editor_, d, table).shown) {
        combo1_->setCurrentIndex(table);
        buildTableGrid();
    }
    if (tableKind(editor_.currentTable) == TableKind::Route) {
        refreshPointNames(editor_, d);
    }
    showRecordRows();
    ships_->setText(QString::number(d.MAX_SHIP));
    mapPath_->setText(d.MAPPATH);
    combo3_->setCurrentIndex(combo3_->findText(d.INFOBOADLOCATE, Qt::MatchExactly));
    action("menu_undo")->setEnabled(history_.canUndo());
    action("menu_redo")->setEnabled(history_.canRedo());
    refreshProblems();
}

void RouteEditor::refreshProblems() {
    problemRecords_ = findProblems(state_.routeData, state_.messages, QDate::currentDate().year());
    problems_->clear();
    for (const Problem& p : std::as_const(problemRecords_)) {
        problems_->addItem(p.text);
    }
    problemsDock_->setWindowTitle(problemRecords_.isEmpty()
                                      ? QStringLiteral("問題点")
                                      : QStringLiteral("問題点（%1）").arg(problemRecords_.size()));
}

// A double click on a problem: its table shown and its record chosen.
void RouteEditor::problemChosen(int index) {
    if (index < 0 || index >= problemRecords_.size()) {
        return;
    }
    const Problem& p = problemRecords_[index];
    if (p.table < 0 || p.table >= combo1_->count()) {
        return;
    }
    if (p.table != editor_.currentTable) {
        combo1_->setCurrentIndex(p.table);
        tableChosen(p.table);
    }
    if (p.table == editor_.currentTable && p.row >= 1 && p.row <= grid_->rowCount()) {
        grid_->setGridCell(p.row, 1);
        // In view, so that what F2 edits is what the user sees.
        grid_->scrollToItem(grid_->item(p.row - 1, 0), QAbstractItemView::PositionAtCenter);
        editor_.currentRow = p.row;
        editor_.currentColumn = 1;
        grid_->setFocus();
    }
}

void RouteEditor::hint(int message) {
    state_.dialogs.message(programTitle(), state_.messages[message]);
}

bool RouteEditor::eventFilter(QObject* watched, QEvent* event) {
    // The editor's own shortcuts win in its header boxes: a box would take
    // Ctrl+A, Ctrl+Y and Ctrl+Z for its text, and the menu item would never come.
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == text1_ || watched == text2_ || watched == text5_)) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        const QList<QAction*> actions = menuBar()->findChildren<QAction*>();
        for (const QAction* a : actions) {
            if (!a->shortcut().isEmpty() &&
                a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                event->ignore();
                return true;
            }
        }
    }
    if (event->type() != QEvent::KeyPress) {
        return QMainWindow::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (watched == text5_ && k == Qt::Key_F2) {
        text5Height_ = text5Height_ != 3000 ? 3000 : 495;
        layoutControls();
        return true;
    }
    if (watched == text3_) {
        if (k == Qt::Key_F3) {
            startPointPick();
            return true;
        }
        if (isEnter(k)) {
            commit(PopupEditor::Text, text3_->text());
            return true;
        }
        if (k == Qt::Key_Escape) {
            closePopup(PopupEditor::Text);
            return true;
        }
    }
    if (watched == text4_) {
        if (isEnter(k) && (key->modifiers() & Qt::ShiftModifier)) {
            commit(PopupEditor::MultiLine, recordText(text4_->toPlainText()));
            return true;
        }
        if (k == Qt::Key_Escape) {
            closePopup(PopupEditor::MultiLine);
            return true;
        }
    }
    if (watched == combo2_ || watched == combo2_->lineEdit()) {
        const OpenCell& cell = openCells_[size_t(PopupEditor::PickList)];
        if (isEnter(k)) {
            // Enter commits typed text in the route's first three columns only.
            if (tableKind(cell.table) == TableKind::Route && cell.column <= 3) {
                commit(PopupEditor::PickList, combo2_->currentText());
            }
            return true;
        }
        if (k == Qt::Key_Escape) {
            closePopup(PopupEditor::PickList);
            return true;
        }
    }
    if (watched == photoSelect_) {
        if (isEnter(k) && photoSelect_->currentItem()) {
            commit(PopupEditor::Picture, photoSelect_->currentItem()->text());
            return true;
        }
        if (k == Qt::Key_F2) {
            state_.dialogs.message(programTitle(),
                                   QStringLiteral("下記のフォルダ内のファイルが設定可能です。") +
                                       state_.routeData.routeFileDir);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void RouteEditor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutControls();
}

// The resize rules, in twips, on the window's outer size as the rules count it.
void RouteEditor::layoutControls() {
    if (!centralWidget()) {
        return;
    }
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
    for (const auto& [widget, twips] : places) {
        widget->setGeometry(twipsToPixels(twips));
    }
    // A tall route information box covers the top of the grid.
    text5_->raise();
}

bool RouteEditor::hasUnsavedChanges() const {
    return !released_ && (state_.routeData != saved_ || text1_->text() != saved_.LINED ||
                          text2_->text() != saved_.LTDD ||
                          recordText(text5_->toPlainText()) != saved_.routeInfoText);
}

bool RouteEditor::settleUnsavedChanges() {
    if (!hasUnsavedChanges()) {
        released_ = true;
        return true;
    }
    const Answer answer =
        state_.dialogs.message(programTitle(),
                               QStringLiteral("変更を保存しますか\r\r%1\r\r"
                                              "「はい」で保存し、「いいえ」で変更を破棄します。"
                                              "「キャンセル」で編集に戻ります。")
                                   .arg(state_.routeData.routeFilePath),
                               Buttons::YesNoCancel, Answer::Yes);
    if (answer == Answer::Cancel) {
        return false;
    }
    if (answer == Answer::Yes) {
        const RouteData& d = state_.routeData;
        const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
        if (!failure.isEmpty()) {
            state_.dialogs.message(programTitle(), failure);
            return false;
        }
    }
    released_ = true;
    return true;
}

void RouteEditor::closeEvent(QCloseEvent* event) {
    if (!returning_ && !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // A pick still waiting has no editor to come back to.
    if (state_.chartMode.startsWith(QLatin1String("GET>"))) {
        state_.chartMode.clear();
        windows_.finishPointPick(QString());
    }
    if (!returning_) {
        Q_EMIT closedWithoutSaving();
    }
}

QString RouteEditor::saveTo(const QString& path, const QString& dir, const QString& base) {
    const SaveResult r =
        SaveFromEditor(state_.routeData, text1_->text(), text2_->text(),
                       recordText(text5_->toPlainText()), QDate::currentDate(), path, dir, base);
    if (!r.saved) {
        return r.message;
    }
    changed();
    saved_ = state_.routeData;
    return {};
}

void RouteEditor::saveInPlace() {
    const RouteData& d = state_.routeData;
    const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
    if (!failure.isEmpty()) {
        state_.dialogs.message(programTitle(), failure);
        return;
    }
    statusBar()->showMessage(QStringLiteral("保存しました"), 10000);
}

void RouteEditor::saveAs() {
    const QPointer<RouteEditor> self(this);
    windows_.showSaveRoute({state_.routeData.routeFileDir, text1_->text(), text2_->text(),
                            [self](const QString& path, const QString& dir, const QString& base) {
                                if (!self) {
                                    return QStringLiteral(
                                        "航路の設定ウィンドウが閉じられたため、保存できません。");
                                }
                                const QString failure = self->saveTo(path, dir, base);
                                if (failure.isEmpty()) {
                                    // Later saves in place go to the new file.
                                    RouteData& d = self->state_.routeData;
                                    d.routeFilePath = path;
                                    d.routeFileDir = dir;
                                    d.routeFileBase = base;
                                    self->saved_ = d;
                                    self->setWindowTitle(QStringLiteral("航路の設定－") + path);
                                }
                                return failure;
                            }});
}

RouteEditor::ReturnOutcome RouteEditor::confirmAndReturn() {
    const QString question = QStringLiteral("このパス（") + state_.routeData.routeFilePath +
                             QStringLiteral(
                                 "）で上書き保存します。\r"
                                 "元のデータはすべて失われますがよろしいですか？");
    if (state_.dialogs.message(QStringLiteral("上書きの確認"), question, Buttons::OkCancel,
                               Answer::Cancel) != Answer::Ok) {
        return ReturnOutcome::Cancelled;
    }
    const RouteData& d = state_.routeData;
    const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
    if (!failure.isEmpty()) {
        // Nothing written: the user stays here with every edit.
        state_.dialogs.message(programTitle(), failure);
        return ReturnOutcome::Failed;
    }
    returning_ = true;
    windows_.returnToMonitor();
    return ReturnOutcome::Returned;
}

void RouteEditor::startPointPick() {
    const OpenCell& cell = openCells_[size_t(PopupEditor::Text)];
    EditorState at = editor_;
    at.currentTable = cell.table;
    at.currentColumn = cell.column;
    const auto mode = pickModeFor(at);
    if (!mode || cell.table != editor_.currentTable) {
        return;
    }
    editor_.currentRow = cell.row;
    state_.chartMode = *mode;
    windows_.startPointPick(pickRecordName(*mode, state_.routeData, cell.row));
    windows_.showMonitor();
}

void RouteEditor::pointPicked(const QPoint& twips, const QSize& chart) {
    const QString mode = state_.chartMode;
    state_.chartMode.clear();
    if (!mode.startsWith(QLatin1String("GET>"))) {
        return;
    }
    const RouteData before = state_.routeData;
    const PointPick pick =
        applyPointPick(mode, state_.routeData, editor_.currentRow, twips, chart,
                       state_.preferences.autoEdit == state_.messages[msg::kAutoEditOn]);
    windows_.finishPointPick(pick.note);
    if (!pick.changed) {
        return;
    }
    changed();
    recorded(before, QStringLiteral("位置の指定"));
    if (pick.table == editor_.currentTable) {
        for (int column : pick.columns) {
            grid_->setCellText(pick.row, column,
                               cellText(editor_, state_.routeData, pick.row, column));
        }
    }
    text3_->hide();
    show();
    raise();
    activateWindow();
}

}  // namespace navello
