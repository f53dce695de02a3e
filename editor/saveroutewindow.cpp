// Form16: lists, the path and name boxes, the preview, and the save decision.
#include "editor/saveroutewindow.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "editor/core/saveas.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "platform/filechooser.h"
#include "platform/headerpreview.h"
#include "platform/placement.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace navello {

// Asks for a directory and a file name for the route being edited and passes the writing itself to
// the request's save callback. The constructor fills the boxes from the request and the chooser;
// after that each choice in the lists rewrites both boxes. OK, Return in the name box and a double
// click all lead to save(), which reads only the two boxes, so text typed there wins over the
// lists. A save closes the window only when the callback returns an empty text.
SaveRouteWindow::SaveRouteWindow(Dialogs& dialogs, SaveRouteRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), request_(std::move(request)) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("名前を付けて保存"));
    // close() also deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto box = [](const char* name) {
        auto* b = new QLineEdit;
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    filePath_ = box("file_path");
    fileName_ = box("FileName");
    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("ﾌｧｲﾙﾊﾟｽ:"), filePath_);
    names->addRow(QStringLiteral("ﾌｧｲﾙ名:"), fileName_);
    frame_ = routeFileFrame(*this, QStringLiteral("航路ﾌｧｲﾙに名前を付けて保存"), request_.startDir,
                            names, QStringLiteral("ﾌｧｲﾙﾘｽﾄ:"));
    resize(560, 500);

    filePath_->setText(withTrailingSeparator(frame_.chooser->directory()));
    fileName_->setText(QStringLiteral("newfile.nvd"));
    frame_.preview.lineName->setText(request_.routeName);
    frame_.preview.operatorName->setText(request_.operatorName);
    frame_.preview.date->setText(dateText(QDate::currentDate()));

    connect(frame_.chooser, &FileChooser::choiceChanged, this, &SaveRouteWindow::listChanged);
    connect(frame_.ok, &QPushButton::clicked, this, &SaveRouteWindow::save);
    // save() reads the name from the box, so the double-clicked name has to be put there first.
    connect(frame_.chooser, &FileChooser::fileDoubleClicked, this, [this](const QString& name) {
        fileName_->setText(name);
        save();
    });
    connect(frame_.cancel, &QPushButton::clicked, this, &QWidget::close);
    // The name is what the user came to type; Return in it saves.
    connect(fileName_, &QLineEdit::returnPressed, this, &SaveRouteWindow::save);
    fileName_->setFocus();
    fileName_->selectAll();
    closeOnEscape(*this);
    centreOnScreen(*this, size());
}

FileList* SaveRouteWindow::fileList() const {
    return frame_.chooser->files();
}

void SaveRouteWindow::listChanged() {
    filePath_->setText(withTrailingSeparator(frame_.chooser->directory()));
    const QString chosen = frame_.chooser->fileName();
    // With no file chosen the default name comes back, replacing whatever was typed.
    fileName_->setText(chosen.isEmpty() ? QStringLiteral("NewFile.nvd") : chosen);
}

void SaveRouteWindow::save() {
    const QString name = fileName_->text();
    const SaveAsTarget target = saveAsTarget(filePath_->text(), name);
    // The target is already worked out here, but nothing uses it until the name has passed this
    // check.
    if (const QString problem = saveAsNameProblem(name); !problem.isEmpty()) {
        dialogs_.message(programTitle(), problem);
        return;
    }
    // Any file already at the target is asked about, listed or not.
    if (QFileInfo::exists(target.path) &&
        dialogs_.message(QStringLiteral("上書きの確認"), overwriteQuestion(target.path),
                         Buttons::OkCancel, Answer::Cancel) != Answer::Ok) {
        // Any answer but OK leaves the window open with its texts, so another name can be tried.
        return;
    }
    const QString failure = request_.save(target.path, target.dir, target.base);
    if (!failure.isEmpty()) {
        // The callback's text is the reason shown to the user; the window stays open for another
        // try.
        dialogs_.message(programTitle(), failure);
        return;
    }
    close();
}

}  // namespace navello
