// Menu tables into QMenu and QAction.
#include "platform/menus.h"

#include <QShortcut>

namespace navello {

// Turns a table of items into a menu and gives the bar's menus keys of their own. Items become
// actions in table order, and a null name makes a separator whose other fields are ignored. The
// keyboard part works on the menus the bar holds at the time of the call, so it has to run after
// they have been added.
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
        // An item without a function still gets its action, which can be found by object name and
        // connected elsewhere.
        if (item.triggered) {
            QObject::connect(action, &QAction::triggered, menu, item.triggered);
        }
    }
    return menu;
}

void openMenusFromKeyboard(QMenuBar& bar, const char* letters) {
    QWidget* window = bar.window();
    const QList<QAction*> menus = bar.actions();
    const auto opens = [&bar](const QKeySequence& keys, QAction* menu, QWidget* in) {
        // The shortcut belongs to the window, so the key works wherever the focus is in that
        // window, not just on the bar.
        auto* shortcut = new QShortcut(keys, in);
        QObject::connect(shortcut, &QShortcut::activated, &bar,
                         [&bar, menu] { bar.setActiveAction(menu); });
    };
    if (!menus.isEmpty()) {
        opens(QKeySequence(Qt::Key_F10), menus.first(), window);
    }
    // Stops at the shorter of the two: with three menus and "FE", the third gets no Alt key.
    // Letters pair with menus by position, so a reordered bar needs its letters reordered too.
    for (qsizetype i = 0; i < menus.size() && letters[i] != '\0'; ++i) {
        opens(QKeySequence(QStringLiteral("Alt+") + QLatin1Char(letters[i])), menus[i], window);
    }
}

}  // namespace navello
