// The route header preview frame.
#include "platform/headerpreview.h"

#include "platform/buttonrow.h"
#include "platform/filechooser.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace navello {

// Builds the widgets of the route file windows and hands back pointers to those a window has to
// fill or listen to. The preview boxes start empty, and nothing here reads a route file: the
// caller connects the chooser and writes the header texts. The frame has no parent until a layout
// takes it in.
HeaderPreview routeHeaderPreview() {
    auto* frame = new QGroupBox(QStringLiteral("この航路ﾌｧｲﾙで設定されている航路と運行会社"));
    auto* form = new QFormLayout(frame);
    auto readOnlyBox = [](const char* name) {
        auto* box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        return box;
    };
    HeaderPreview p{frame, readOnlyBox("LINENAME"), readOnlyBox("OPERATOR"), readOnlyBox("DATT")};
    form->addRow(QStringLiteral("航路名:"), p.lineName);
    form->addRow(QStringLiteral("運行会社:"), p.operatorName);
    form->addRow(QStringLiteral("登録日:"), p.date);
    return p;
}

// Nests the lists, the caller's rows and the preview in one group box, then has frameAboveButtons
// put it in the window with the buttons. The returned pointers are for access only, as the widgets
// belong to their Qt parents.
RouteFileFrame routeFileFrame(QWidget& window, const QString& caption, const QString& startDir,
                              QLayout* rows, const QString& listsLabel) {
    auto* outer = new QGroupBox(caption);
    auto* listsFrame = new QGroupBox(QStringLiteral("航路ﾌｧｲﾙ"));
    auto* chooser = new FileChooser(startDir);
    // The chooser has already listed startDir with the default "*"; this setter and the next each
    // read the directory again.
    chooser->setPattern(QStringLiteral("*.nvd"));
    // Only what the reader takes: "UPPER.NVD" is not a route file.
    chooser->setCaseSensitive(true);
    auto* lists = new QVBoxLayout(listsFrame);
    if (!listsLabel.isEmpty()) {
        lists->addWidget(new QLabel(listsLabel));
    }
    lists->addWidget(chooser);
    const HeaderPreview preview = routeHeaderPreview();
    auto* outerLayout = new QVBoxLayout(outer);
    // The stretch of 1 gives spare height to the lists, while the rows and the preview keep
    // theirs.
    outerLayout->addWidget(listsFrame, 1);
    outerLayout->addLayout(rows);
    outerLayout->addWidget(preview.frame);
    const ButtonRow buttons = frameAboveButtons(window, outer);
    return {chooser, preview, buttons.ok, buttons.cancel};
}

}  // namespace navello
