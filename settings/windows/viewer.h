// The external viewer for the help page and the release notes: starting it, and
// taking a new viewer program from the chooser.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace navello {

class AppState;

// Starts the viewer program on the document (the program path and the
// document's full path as one argument, never through a shell). When it
// cannot be started, asks with messages 17 and 18; Yes sets ViewerMode to
// the mode and returns true: the caller then shows the viewer chooser. A
// viewer that starts but ends at once with a failure status (xdg-open with no
// browser, a browser that refuses to run as root) is a failed start too:
// onEarlyFailure runs later, on the event loop, with its exit status, and the
// caller asks then with askForViewerChooser.
bool OpenInViewer(AppState& state, const QString& document, const QString& mode,
                  std::function<void(int status)> onEarlyFailure = {});

// The question of a failed viewer start; Yes sets ViewerMode to the mode. A
// viewer that could not be started is told with messages 17 and 18; one that
// started and ended at once is told with its exit status and where another
// viewer is chosen.
bool askForViewerChooser(AppState& state, const QString& mode,
                         std::optional<int> earlyExitStatus = std::nullopt);

// What is told of a viewer that started and ended at once with the status:
// that it did, the viewer's path, and where another one is chosen. asRoot adds
// that browsers may refuse to run for root.
QString viewerEndedAtOnceText(const QString& viewer, int status, bool asRoot);

// What the chooser does after OK or a double click.
enum class ChooserAction { StayOpen, Close };

// Accepts the chosen path when it is an executable regular file (the Linux
// form of "an exe file"), saves it as the viewer program and, by
// ViewerMode, starts it on the help page or the release notes with "file:"
// before the path. A refused choice or a failed save is told to the user
// and leaves the preferences file as it was.
ChooserAction confirmViewerChoice(AppState& state, const QString& chosenPath);

}  // namespace navello
