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

#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace navello {

SaveRouteWindow::SaveRouteWindow(Dialogs& dialogs, SaveRouteRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), request_(std::move(request)) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("名前を付けて保存"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QGroupBox(QStringLiteral("航路ﾌｧｲﾙに名前を付けて保存"));
    auto* listsFrame = new QGroupBox(QStringLiteral("航路ﾌｧｲﾙ"));
    chooser_ = new FileChooser(request_.startDir);
    chooser_->setPattern(QStringLiteral("*.nvd"));
    chooser_->setCaseSensitive(true);
    auto* lists = new QVBoxLayout(listsFrame);
    lists->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙﾘｽﾄ:")));
    lists->addWidget(chooser_);

    auto box = [](const char* name, bool readOnly) {
        auto* b = new QLineEdit;
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(readOnly);
        return b;
    };
    filePath_ = box("file_path", false);
    fileName_ = box("FileName", false);
    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("ﾌｧｲﾙﾊﾟｽ:"), filePath_);
    names->addRow(QStringLiteral("ﾌｧｲﾙ名:"), fileName_);

    const HeaderPreview preview = routeHeaderPreview();
    auto* previewFrame = preview.frame;
    lineName_ = preview.lineName;
    operator_ = preview.operatorName;
    datt_ = preview.date;

    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->addWidget(listsFrame, 1);
    outerLayout->addLayout(names);
    outerLayout->addWidget(previewFrame);
    const ButtonRow buttons = frameAboveButtons(*this, outer);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    resize(560, 500);

    filePath_->setText(withTrailingSeparator(chooser_->directory()));
    fileName_->setText(QStringLiteral("newfile.nvd"));
    lineName_->setText(request_.routeName);
    operator_->setText(request_.operatorName);
    datt_->setText(dateText(QDate::currentDate()));

    connect(chooser_, &FileChooser::choiceChanged, this, &SaveRouteWindow::listChanged);
    connect(ok_, &QPushButton::clicked, this, &SaveRouteWindow::save);
    connect(chooser_, &FileChooser::fileDoubleClicked, this, [this](const QString& name) {
        fileName_->setText(name);
        save();
    });
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    centreOnScreen(*this, size());
}

FileList* SaveRouteWindow::fileList() const {
    return chooser_->files();
}

void SaveRouteWindow::listChanged() {
    filePath_->setText(withTrailingSeparator(chooser_->directory()));
    const QString chosen = chooser_->fileName();
    fileName_->setText(chosen.isEmpty() ? QStringLiteral("NewFile.nvd") : chosen);
}

void SaveRouteWindow::save() {
    const QString name = fileName_->text();
    const SaveAsTarget target = saveAsTarget(filePath_->text(), name);
    if (const QString problem = saveAsNameProblem(name); !problem.isEmpty()) {
        dialogs_.message(programTitle(), problem);
        return;
    }
    // Any file already at the target is asked about, listed or not.
    if (QFileInfo::exists(target.path) &&
        dialogs_.message(QStringLiteral("上書きの確認"), overwriteQuestion(target.path),
                         Buttons::OkCancel, Answer::Cancel) != Answer::Ok) {
        return;
    }
    const QString failure = request_.save(target.path, target.dir, target.base);
    if (!failure.isEmpty()) {
        dialogs_.message(programTitle(), failure);
        return;
    }
    close();
}

}  // namespace navello
