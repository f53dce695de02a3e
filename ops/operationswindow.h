// The operations window "運航情報": the day's voyages of every ship with what became of them,
// and the cancellations, delays, notices and withdrawals a user writes to the journal.
#pragma once

#include "ops/core/journal.h"
#include "ops/core/opsday.h"
#include "platform/namedcontrols.h"

#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace navello {

class AppState;

class OperationsWindow : public QWidget, public NamedControls<OperationsWindow> {
    Q_OBJECT
public:
    // day: the day shown first, the monitor's own.
    OperationsWindow(AppState& state, const QDate& day, QWidget* parent = nullptr);

    QDate day() const { return day_; }
    QTableWidget* voyageTable() const { return voyages_; }
    QListWidget* recordList() const { return records_; }
    const std::vector<OpsDayRow>& rows() const { return rows_; }
    const QString& journalPath() const { return journal_; }

    // Reads the journal again and shows the day as it stands on the route as it is now.
    void refresh();

private:
    // The day typed in the date box; false (and told) when it does not read.
    bool showTypedDay();
    // The ports of the chosen voyage, for "from a port".
    void fillPorts();
    const OpsDayRow* chosenRow() const;
    // The record checked and appended, then the day shown anew; refusals are told.
    void write(OpsRecord record);
    // A cancel or delay of the chosen voyage from the chosen port; without a voyage chosen,
    // unchosen is told.
    std::optional<OpsRecord> voyageRecord(OpsKind kind, const QString& unchosen);
    void cancelVoyage();
    void delayVoyage();
    void addNotice();
    void withdrawRecord();
    void tell(const QString& text);

    AppState& state_;
    QString journal_;
    QDate day_;
    JournalMark mark_;
    int routeRevision_ = 0;
    std::vector<OpsDayRow> rows_;
    QDate rowsDay_;  // the day and route revision rows_ were found for
    int rowsRevision_ = 0;
    bool rowsBuilt_ = false;
    std::vector<OpsRecord> dayRecords_;
    QLineEdit* date_;
    QTableWidget* voyages_;
    QComboBox* port_;
    QLineEdit* reason_;
    QLineEdit* reasonEn_;
    QComboBox* cause_;
    QSpinBox* minutes_;
    QLineEdit* noticeText_;
    QLineEdit* noticeTextEn_;
    QComboBox* noticeFor_;
    QLineEdit* noticeFrom_;
    QLineEdit* noticeUntil_;
    QListWidget* records_;
    QTimer* follow_;
};

}  // namespace navello
