// Grid1: the route editor's grid, with the header row and the key column fixed as the table
// scrolls.
#pragma once

#include "editor/core/gridlayouts.h"

#include <QTableWidget>

class QLabel;

namespace navello {

// Grid coordinates as the editor counts them: row 0 is the header row and
// column 0 the key column, both held by the table's own headers so that they
// stay in place; row r >= 1 and column c >= 1 are the cell (r - 1, c - 1).
class EditorGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit EditorGrid(QWidget* parent = nullptr);

    // Column count, row count, the two row heights and the column widths, then the headers.
    void setGridLayout(const GridLayout& layout);
    // The rows of the records (the header row not counted), row 1 at its height in twips.
    void setRowCount(int records, int firstRowHeight);
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;

    int gridRow() const { return currentRow() + 1; }
    int gridColumn() const { return currentColumn() + 1; }
    void setGridCell(int row, int column);

    // Where a grid cell lies, in the grid's coordinates (the header row and key column included).
    QRect gridCellRect(int row, int column) const;

Q_SIGNALS:
    void gridClicked(int row, int column);
    void gridDoubleClicked(int row, int column);
    // A key went down, before the grid moves its cursor.
    void keyDown(int key);
    // A mouse button went down at this point of the grid.
    void mousePressed(const QPoint& at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCorner();

    QLabel* corner_;  // the header of the key column
    Qt::Alignment cellAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace navello
