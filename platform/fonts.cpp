// Font substitutions registered with Qt at start.
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace navello {

void installFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                               {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    // Menus and boxes in Japanese: prefer a Japanese face over whatever the
    // system sans-serif happens to be, whose fallback may miss kana.
    for (const char* family : {"IPAPGothic", "IPAPMincho"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            QFont ui(QString::fromLatin1(family));
            ui.setPointSize(10);
            QApplication::setFont(ui);
            break;
        }
    }
}

}  // namespace navello
