// "船を探す": matches as the user types; a chosen ship is shown on the monitor.
#include "monitor/shipsearchwindow.h"

#include "monitor/core/shipsearch.h"
#include "platform/closing.h"
#include "platform/placement.h"
#include "state/appstate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace navello {

// Searches the ships of the loaded route on each change of the text and emits shipChosen for the
// one picked. The search fills found_ and the list in the same order, so a list row is also an
// index into found_; choose relies on this to turn a row into a ship. Choosing leaves the window
// open for another search.
ShipSearchWindow::ShipSearchWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("ShipSearchForm"));
    setWindowTitle(QStringLiteral("船を探す"));
    setAttribute(Qt::WA_DeleteOnClose);
    box_ = new QLineEdit;
    box_->setObjectName(QStringLiteral("ShipSearchText"));
    box_->setPlaceholderText(QStringLiteral("船名・英船名・コード"));
    box_->setClearButtonEnabled(true);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("ShipSearchResults"));
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("ShipSearchNote"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addWidget(list_, 1);
    layout->addWidget(note_);
    resize(360, 320);

    connect(box_, &QLineEdit::textChanged, this, &ShipSearchWindow::search);
    // Enter in the box takes the first match.
    connect(box_, &QLineEdit::returnPressed, this,
            [this] { choose(qMax(list_->currentRow(), 0)); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    closeOnEscape(*this);
    centreOnScreen(*this, size());
    // The box is still empty and has sent no signal, so the first list and note are filled by
    // hand.
    search(QString());
}

void ShipSearchWindow::search(const QString& text) {
    found_ = findShips(state_.routeData, text);
    list_->clear();
    for (int ship : std::as_const(found_)) {
        list_->addItem(shipSearchLine(state_.routeData, ship));
    }
    // With a row current from the start, Enter in the box works without touching the list.
    if (!found_.isEmpty()) {
        list_->setCurrentRow(0);
    }
    note_->setText(found_.isEmpty()
                       ? QStringLiteral("「%1」に当てはまる船はありません。").arg(text.trimmed())
                       : QStringLiteral("%1隻").arg(found_.size()));
}

void ShipSearchWindow::choose(int row) {
    // Enter with no matches arrives here as row 0, because currentRow gives -1 and is raised to 0;
    // 0 < 0 fails and nothing is emitted.
    if (row >= 0 && row < found_.size()) {
        Q_EMIT shipChosen(found_[row]);
    }
}

}  // namespace navello
