// The OK / CANCEL row.
#include "platform/buttonrow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace navello {

// The buttons and the layout have no parent yet; they get one when the caller adds the row to a
// window's layout. The stretch before the buttons pushes them right.
ButtonRow okCancelRow(const char* okName, const char* cancelName) {
    ButtonRow row{new QHBoxLayout, new QPushButton(QStringLiteral("OK")),
                  new QPushButton(QStringLiteral("CANCEL"))};
    row.ok->setDefault(true);
    if (okName != nullptr) {
        row.ok->setObjectName(QString::fromLatin1(okName));
    }
    if (cancelName != nullptr) {
        row.cancel->setObjectName(QString::fromLatin1(cancelName));
    }
    row.layout->addStretch(1);
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}

// The window must not have a layout yet, as this one is installed on it. Only the frame stretches,
// so the buttons keep their height.
ButtonRow frameAboveButtons(QWidget& window, QWidget* frame, const char* okName,
                            const char* cancelName) {
    const ButtonRow row = okCancelRow(okName, cancelName);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(frame, 1);
    layout->addLayout(row.layout);
    return row;
}

}  // namespace navello
