// Menu tables into QMenu and QAction.
#include "platform/menus.h"

namespace navello {

QMenu* addMenu(QMenuBar& bar, const char* name, const char16_t* caption,
               std::initializer_list<MenuItem> items) {
    QMenu* menu = bar.addMenu(QString::fromUtf16(caption));
    menu->setObjectName(QString::fromLatin1(name));
    for (const MenuItem& item : items) {
        if (item.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        if (item.shortcut != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            // The key named in the menu in our own words: the toolkit's
            // Japanese catalogue misspells some keys ("Backspae").
            action->setText(action->text() + QLatin1Char('\t') +
                            QString::fromLatin1(item.shortcut));
        }
        if (item.triggered) {
            QObject::connect(action, &QAction::triggered, menu, item.triggered);
        }
    }
    return menu;
}

}  // namespace navello
