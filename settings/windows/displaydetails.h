// PSG_DTL, the display details window: how the chart shows port and sightseeing labels and seaways.
#pragma once

#include <QWidget>
#include "platform/namedcontrols.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace navello {

class AppState;

class DisplayDetails : public QWidget, public NamedControls<DisplayDetails> {
    Q_OBJECT
public:
    explicit DisplayDetails(AppState& state, QWidget* parent = nullptr);

    // The list item of a background and text colour pair; -1 when none is.

Q_SIGNALS:
    // Closed by OK or CANCEL: the route editor comes forward.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void accept();

    AppState& state_;
};

}  // namespace navello
