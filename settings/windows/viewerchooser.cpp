// Form4.
#include "settings/windows/viewerchooser.h"

#include "base/wholefile.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/core/twips.h"
#include "platform/filechooser.h"
#include "platform/placement.h"
#include "settings/windows/viewer.h"
#include "state/appstate.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace navello {

// Builds the window for picking the viewer program and sends both ways of accepting a choice, the
// OK button and a double click, through confirm(). A change in the file chooser refreshes chosen_
// and the path label together, and confirm() reads chosen_, not the label. Before the first change
// the label shows the stored preference while chosen_ is still empty.
ViewerChooser::ViewerChooser(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("HTMLﾌﾞﾗｳｻﾞの指定"));
    // Closing also deletes the window, so it must be created with new, and pointers to it are dead
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(QStringLiteral("ﾌﾞﾗｳｻﾞの指定"));
    chooser_ = new FileChooser(QDir::currentPath());
    chooser_->setExecutablesOnly(true);
    auto* label = new QLabel(QStringLiteral("指定されているﾌﾞﾗｳｻﾞのﾊﾟｽ："));
    label->setObjectName(QStringLiteral("Label1"));
    path_ = new QLabel(state.preferences.brousePath);
    path_->setObjectName(QStringLiteral("Blauz_Path"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(chooser_, 1);
    inner->addWidget(label);
    inner->addWidget(path_);

    const ButtonRow buttons = frameAboveButtons(*this, frame, "Command1", "Command2");
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    resize(520, 400);

    connect(chooser_, &FileChooser::choiceChanged, this, &ViewerChooser::rebuildChosenPath);
    // confirm() reads chosen_, so it is refreshed first and does not depend on an earlier
    // choiceChanged.
    connect(chooser_, &FileChooser::fileDoubleClicked, this, [this] {
        rebuildChosenPath();
        confirm();
    });
    connect(ok_, &QPushButton::clicked, this, &ViewerChooser::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);

    centreOnScreen(*this, size());
}

void ViewerChooser::rebuildChosenPath() {
    // With no file chosen the label falls back to the directory, "/usr/bin" showing as
    // "/usr/bin/", but chosen_ stays empty.
    chosen_ = chooser_->chosenPath();
    path_->setText(chosen_.isEmpty() ? withTrailingSeparator(chooser_->directory()) : chosen_);
}

void ViewerChooser::confirm() {
    // An answer other than Close keeps the window open for another choice.
    if (confirmViewerChoice(state_, chosen_) == ChooserAction::Close) {
        close();
    }
}

}  // namespace navello
