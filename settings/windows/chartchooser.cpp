// Form3: the chart bitmap of the route being edited.
#include "settings/windows/chartchooser.h"

#include "base/wholefile.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "state/appstate.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace navello {

ChartChooser::ChartChooser(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ファイルの指定"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(QStringLiteral("プロファイル"));
    chooser_ = new FileChooser(QDir::currentPath());
    // "*.bmp" also finds "CHART.BMP", as the file system of the original platform would.
    chooser_->setPattern(QStringLiteral("*.bmp"));
    auto caption = [](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    path_ = new QLabel;
    path_->setObjectName(QStringLiteral("file_path"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* paths = new QGridLayout;
    paths->addWidget(caption("LB_FILE_PATH", "Path:"), 0, 0);
    paths->addWidget(path_, 0, 1);
    paths->addWidget(caption("LB_FILENAME", "File:"), 1, 0);
    paths->setColumnStretch(1, 1);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(chooser_, 1);
    inner->addLayout(paths);

    const ButtonRow buttons = frameAboveButtons(*this, frame, "OK", "CANCEL");
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    resize(520, 400);

    const auto show = [this] { path_->setText(chosenPath()); };
    connect(chooser_, &FileChooser::choiceChanged, this, show);
    connect(chooser_, &FileChooser::fileDoubleClicked, this, [this, show] {
        show();
        confirm();
    });
    connect(ok_, &QPushButton::clicked, this, &ChartChooser::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    show();
}

QString ChartChooser::chosenPath() const {
    return withTrailingSeparator(chooser_->directory()) + chooser_->fileName();
}

// No file needs to be chosen: the directory alone is stored, and the monitor
// then says that it cannot load the chart.
void ChartChooser::confirm() {
    if (state_.chartMode == QLatin1String("mappath")) {
        state_.routeData.MAPPATH = chosenPath();
        state_.routeChanged();
        Q_EMIT mapPathChosen();
    }
    close();
}

}  // namespace navello
