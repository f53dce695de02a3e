// The route header preview frame.
#include "platform/headerpreview.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace navello {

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

}  // namespace navello
