// ClickRef_Set: the check boxes act at once, the tolerance on OK.
#include "settings/windows/clickreference.h"

#include "base/numeric.h"
#include "platform/closing.h"
#include "platform/placement.h"
#include "settings/core/preferences.h"
#include "settings/windows/preferenceswindow.h"
#include "state/appstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace navello {

// Builds the window from the shared preferences record and writes the user's answers back to it.
// The constructor fills the controls before it connects their handlers, so loading the values
// changes nothing in the record. accept() adds the tolerance and then saves the whole record, so
// check box changes made earlier reach the file there as well. CANCEL and Escape only close the
// window: check box changes stay in memory and go out with the next save of the record.
ClickReferenceWindow::ClickReferenceWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("ClickRef_Set"));
    setWindowTitle(QStringLiteral("ｸﾘｯｸﾚﾌｧﾚﾝｽの設定"));
    setAttribute(Qt::WA_DeleteOnClose);
    Preferences& p = state_.preferences;

    auto* outer = new QGroupBox(QStringLiteral("ｸﾘｯｸﾚﾌｧﾚﾝｽの設定"));
    auto* ships = new QGroupBox(QStringLiteral("就航船位置"));
    auto* shipRef =
        named(new QCheckBox(QStringLiteral("船の位置のｸﾘｯｸに反応する")), "Ck_ShipLocRef");
    (new QVBoxLayout(ships))->addWidget(shipRef);

    auto* points = new QGroupBox(QStringLiteral("航路上地点"));
    auto* pointRef =
        named(new QCheckBox(QStringLiteral("航路上の地点のｸﾘｯｸに反応する")), "CK_CrPointRef");
    auto* bold = named(new QCheckBox(QStringLiteral("当該地点の強調表示")), "CK_CrPointBold");
    auto* lag = named(new QLabel(QStringLiteral("ﾎﾟｲﾝﾄ時の許容誤差：")), "Lb_CrPointlag");
    // Kept as a member because setDependentsEnabled() and accept() both use it, so it must be set
    // before either runs.
    tolerance_ = named(new QComboBox, "Cb_PointLagNum");
    tolerance_->setEditable(true);
    // A typed tolerance stays in the edit field and is not added to the offered values.
    tolerance_->setInsertPolicy(QComboBox::NoInsert);
    auto* pixels = named(new QLabel(QStringLiteral("ﾋﾟｸｾﾙ")), "Lb_PointLagPix");
    auto* grid = new QGridLayout(points);
    grid->addWidget(pointRef, 0, 0, 1, 3);
    grid->addWidget(bold, 1, 0, 1, 3);
    grid->addWidget(lag, 2, 0);
    grid->addWidget(tolerance_, 2, 1);
    grid->addWidget(pixels, 2, 2);

    auto* inner = new QVBoxLayout(outer);
    inner->addWidget(ships);
    inner->addWidget(points);
    auto* ok = named(new QPushButton(QStringLiteral("OK")), "OK_Cm");
    auto* cancel = named(new QPushButton(QStringLiteral("CANCEL")), "CANCEL_Cm");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outer, 1);
    layout->addLayout(buttons);

    // The items go in before the edit text is set, because filling an empty editable combo box
    // selects its first item and would replace the stored tolerance with 0.
    tolerance_->addItems({QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"),
                          QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200")});
    shipRef->setChecked(p.shipLocClickRef);
    pointRef->setChecked(p.crPointClickRef);
    // Brings the dependent controls in line with the stored setting, since the clicked handler
    // below runs only on user action.
    setDependentsEnabled(pointRef->isChecked());
    bold->setChecked(p.crClickPointBold);
    tolerance_->setEditText(QString::number(p.pointLagNum));

    connect(shipRef, &QCheckBox::clicked, this,
            [this](bool on) { state_.preferences.shipLocClickRef = on; });
    connect(bold, &QCheckBox::clicked, this,
            [this](bool on) { state_.preferences.crClickPointBold = on; });
    connect(pointRef, &QCheckBox::clicked, this, [this](bool on) {
        state_.preferences.crPointClickRef = on;
        setDependentsEnabled(on);
    });
    connect(ok, &QPushButton::clicked, this, &ClickReferenceWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    adjustSize();
    centreOnScreen(*this, size());
}

// Finds three of the controls by the object names given in the constructor, so a name changed
// there must be changed here too.
void ClickReferenceWindow::setDependentsEnabled(bool on) {
    check("CK_CrPointBold")->setEnabled(on);
    label("Lb_CrPointlag")->setEnabled(on);
    tolerance_->setEnabled(on);
    label("Lb_PointLagPix")->setEnabled(on);
}

void ClickReferenceWindow::accept() {
    // Any number is taken, rounded and held to what the program uses; other
    // text keeps the old tolerance without a word.
    if (const auto value = toWholeNumber(tolerance_->currentText())) {
        // The limits are applied in 64 bits before the cast, so a very large entry becomes the
        // maximum instead of wrapping; -5 is stored as 0.
        state_.preferences.pointLagNum =
            int(qBound(qint64(0), qint64(*value), qint64(kMaxPointLagNum)));
    }
    // After a failed save the window stays open, but the record in memory already holds the new
    // tolerance.
    if (savePreferencesReporting(state_)) {
        Q_EMIT saved();
        close();
    }
}

}  // namespace navello
