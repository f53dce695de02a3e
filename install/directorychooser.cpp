// Form2: drive and directory lists, the chosen directory, OK and CANCEL.
#include "install/directorychooser.h"

#include "install/core/wizardpages.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/filechooser.h"
#include "platform/placement.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace navello {

// The mode is fixed for the window's life: it picks the captions, the starting folder and the form
// of the path that a choice in the lists writes.
DirectoryChooser::DirectoryChooser(bool installMode, const QString& current, QWidget* parent)
    : QWidget(parent, Qt::Window), installMode_(installMode) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(kProduct + QLatin1Char(' ') + kTitle);
    // Every close destroys the window, so pointers to it or its widgets must not be used after OK
    // or CANCEL.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame =
        new QGroupBox(installMode ? QStringLiteral("PLEASE SELECT DIRECTORY FOR INSTALLING.")
                                  : QStringLiteral("PLEASE SELECT YOUR WINDOWS'S DIRECTORY."));
    frame->setObjectName(QStringLiteral("Frame1"));
    // The lists start where the current choice lies, or its nearest existing parent.
    QString start = installMode ? QFileInfo(current).path() : current;
    // Climbs until a real folder is found. In the installation mode with /home/a/new/nav121, where
    // only /home/a exists, it starts at /home/a/new and stops at /home/a. The box below still
    // shows the full current path.
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        start = QFileInfo(start).path();
    }
    chooser_ = new FileChooser(start.isEmpty() ? QDir::homePath() : start);
    chooser_->setFilesShown(false);
    auto* guide = new QLabel(installMode ? QStringLiteral("NAVELLOをｲﾝｽﾄｰﾙするﾃﾞｨﾚｸﾄﾘ：")
                                         : QStringLiteral("WINDOWS がｲﾝｽﾄｰﾙされているﾃﾞｨﾚｸﾄﾘ："));
    guide->setObjectName(QStringLiteral("JPGuide"));
    selected_ = new QLineEdit(current);
    selected_->setObjectName(QStringLiteral("SelectedDIR"));
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(chooser_, 1);
    inner->addWidget(guide);
    inner->addWidget(selected_);
    const ButtonRow buttons = frameAboveButtons(*this, frame, "OK", "CANCEL");
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    resize(480, 380);

    // A choice in the lists overwrites whatever was typed in the box. Connected after the box got
    // its text, so building the lists cannot replace the current path.
    connect(chooser_, &FileChooser::choiceChanged, this,
            [this] { selected_->setText(chooserText(chooser_->directory(), installMode_)); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The box's text is what counts, so a typed path that does not exist yet can be chosen
        // too. It is sent before close, which schedules the window's destruction.
        Q_EMIT chosen(installMode_, selected_->text());
        close();
    });
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    centreOnScreen(*this, size());
}

}  // namespace navello
