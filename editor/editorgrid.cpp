// Grid1: header row and key column as fixed headers, cell texts, and the grid's notifications.
#include "editor/editorgrid.h"

#include "platform/core/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace navello {

// Maps the editor's grid coordinates onto a QTableWidget whose two headers hold row 0 and column
// 0. The methods that take a grid position subtract one and the click signals add one, so their
// callers use grid numbers throughout. A caller lays the grid out with setGridLayout and then
// fills it with setCellText, which needs the row and column counts in place. Input goes the other
// way: clicks come from the signals of the table and its headers, presses and the corner from the
// event filter, keys from keyPressEvent.
EditorGrid::EditorGrid(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("Grid1"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    // The column widths are the design's, for its 9-point grid text.
    QFont small = font();
    small.setPointSize(9);
    setFont(small);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(true);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setDefaultSectionSize(twipsToPixels(300));
    setCornerButtonEnabled(false);
    // A child of the grid and not of its viewport, so it stays put while the cells scroll.
    corner_ = new QLabel(this);
    corner_->setObjectName(QStringLiteral("Grid1Corner"));
    corner_->setAlignment(Qt::AlignCenter);
    corner_->setAutoFillBackground(true);
    corner_->setBackgroundRole(QPalette::Button);
    corner_->setFrameShape(QFrame::StyledPanel);

    connect(this, &QTableWidget::cellClicked, this,
            [this](int r, int c) { Q_EMIT gridClicked(r + 1, c + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { Q_EMIT gridDoubleClicked(r + 1, c + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { Q_EMIT gridClicked(0, c + 1); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int r) { Q_EMIT gridClicked(r + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int r) { Q_EMIT gridDoubleClicked(r + 1, 0); });
    // Mouse events reach these inner widgets and not the table itself, so each one needs the
    // filter.
    for (QWidget* w : {viewport(), horizontalHeader()->viewport(), verticalHeader()->viewport(),
                       static_cast<QWidget*>(corner_)}) {
        w->installEventFilter(this);
    }
}

void EditorGrid::setGridLayout(const GridLayout& g) {
    // Drops the header texts as well as the cells but keeps the dimensions, so the cell texts must
    // be written again after each layout.
    clear();
    // The layout counts the key column and the header row: 5 columns give 4 in the table, and 10
    // rows give 9.
    setColumnCount(int(g.columns.size()) - 1);
    setRowCount(g.rows - 1, g.firstRowHeight);
    horizontalHeader()->setFixedHeight(twipsToPixels(g.headerHeight));
    for (int c = 1; c < g.columns.size(); ++c) {
        setColumnWidth(c - 1, twipsToPixels(g.columns[c].width));
        setHorizontalHeaderItem(c - 1, new QTableWidgetItem(g.columns[c].header));
    }
    verticalHeader()->setFixedWidth(twipsToPixels(g.columns.value(0).width));
    cellAlignment_ = g.textAtTop ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter;
    corner_->setText(g.columns.value(0).header);
    // The headers changed size without a resize of the grid, so the corner is fitted here too.
    placeCorner();
}

void EditorGrid::setRowCount(int records, int firstRowHeight) {
    if (records != rowCount()) {
        QTableWidget::setRowCount(records);
    }
    // Done even when the count stays the same, because another table may want another height for
    // its first record.
    if (records > 0) {
        setRowHeight(0, twipsToPixels(firstRowHeight));
    }
}

void EditorGrid::setCellText(int row, int column, const QString& text) {
    // With 4 table columns, columns 0 to 4 are accepted and 5 is ignored. Row 0 is refused: its
    // texts come with the layout.
    if (row < 1 || row > rowCount() || column < 0 || column > columnCount()) {
        return;
    }
    if (column == 0) {
        // The table owns the new item and deletes the one it replaces.
        setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
        return;
    }
    QTableWidgetItem* cell = item(row - 1, column - 1);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row - 1, column - 1, cell);
    }
    cell->setTextAlignment(cellAlignment_);
    cell->setText(text);
}

// A cell that was never written has no item and reads as an empty string.
QString EditorGrid::cellText(int row, int column) const {
    if (row == 0) {
        if (column == 0) {
            return corner_->text();
        }
        const QTableWidgetItem* h = horizontalHeaderItem(column - 1);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* cell =
        column == 0 ? verticalHeaderItem(row - 1) : item(row - 1, column - 1);
    return cell ? cell->text() : QString();
}

void EditorGrid::setGridCell(int row, int column) {
    // The headers cannot hold the cursor: (0, 0) is raised to (1, 1), which is the table's cell
    // (0, 0).
    setCurrentCell(qMax(row, 1) - 1, qMax(column, 1) - 1);
}

QRect EditorGrid::gridCellRect(int row, int column) const {
    // The headers lie left of and above the viewport. With a 1-pixel frame, a key column 50 wide
    // and a header row 20 high, the origin is (51, 21) and the corner starts at (1, 1).
    const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
    const int x = column == 0 ? origin.x() - verticalHeader()->width()
                              : origin.x() + columnViewportPosition(column - 1);
    const int w = column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
    const int y = row == 0 ? origin.y() - horizontalHeader()->height()
                           : origin.y() + rowViewportPosition(row - 1);
    const int h = row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
    return QRect(x, y, w, h);
}

void EditorGrid::keyPressEvent(QKeyEvent* event) {
    Q_EMIT keyDown(event->key());
    if (event->key() == Qt::Key_F2) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool EditorGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the widget pressed; mapped to the grid, it can be compared
        // with gridCellRect.
        Q_EMIT mousePressed(w->mapTo(this, mouse->position().toPoint()));
    }
    // QLabel has no click signal, so the button's release stands for the click.
    if (watched == corner_ && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT gridClicked(0, 0);
    }
    return QTableWidget::eventFilter(watched, event);
}

void EditorGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeCorner();
}

void EditorGrid::placeCorner() {
    const int f = frameWidth();
    corner_->setGeometry(f, f, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

}  // namespace navello
