// GoogleTest entry for window tests: one QApplication for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/translations.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Offscreen unless a run asks for a real display (screenshots under Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    navello::installFontSubstitutions();
    navello::installJapaneseTranslations();
    return RUN_ALL_TESTS();
}
