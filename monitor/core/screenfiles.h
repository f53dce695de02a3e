// The files the main window reads as it loads: preferences, texts and the pictures of its screens.
#pragma once

#include <QString>

#include <optional>

namespace navello {

class AppState;

// Reads the preferences and the information texts whole, as every load of
// the main window does; a preferences file that cannot be read is reported
// and the initial values are taken.
void loadProgramFiles(AppState& state);

// The file to read (empty when none is named: that fails too) and the text of
// the message shown when it cannot be read.
struct ScreenPicture {
    QString path;
    QString failureMessage;
};

// The title picture named by the preferences, against the program directory.
ScreenPicture titlePicture(const AppState& state);
// The route's chart bitmap, a relative MAPPATH against the route file's directory.
ScreenPicture chartPicture(const AppState& state);
// The board picture named by the preferences; nothing for "NONE".
std::optional<ScreenPicture> boardPicture(const AppState& state);

}  // namespace navello
