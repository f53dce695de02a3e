// Pictures of windows for looking at: under a real display (xvfb-run with
// QT_QPA_PLATFORM=xcb), NAVELLO_SHOTS names the directory they go to.
#pragma once

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

namespace navello::testing {

// The directory pictures are asked for in, empty when none is.
inline QString shotDirectory() {
    return qEnvironmentVariable("NAVELLO_SHOTS");
}

// Saves the window's picture as name (PNG) when pictures are asked for.
inline void shot(QWidget& window, const char* name) {
    const QString dir = shotDirectory();
    if (!dir.isEmpty()) {
        QTest::qWait(100);
        window.grab().save(QDir(dir).filePath(QString::fromLatin1(name)), "PNG");
    }
}

// Saves the whole screen the window is on (frames and title bars drawn by the
// window manager included) as name, when pictures are asked for.
inline void screenShot(QWidget& window, const char* name) {
    const QString dir = shotDirectory();
    if (!dir.isEmpty() && window.screen()) {
        QTest::qWait(100);
        window.screen()->grabWindow(0).save(QDir(dir).filePath(QString::fromLatin1(name)), "PNG");
    }
}

}  // namespace navello::testing
