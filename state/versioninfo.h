// The texts of the program version box.
#pragma once

#include <QString>

namespace navello {

class MessageTable;
struct RouteData;

// The title of the program version box, the same from every window.
QString versionBoxTitle();

// Built from the main program file in the program directory, or, where it is
// missing (started right after installation), from the distribution copy
// "navello.ex_".
QString buildProgramVersionText(const QString& programDir, const MessageTable& messages);

// The route file information box: the route, its file, the chart and its state
// ("有効" or "無効"), and the main file's last change and size.
QString buildRouteFileInfoText(const RouteData& route, const QString& chartState);

}  // namespace navello
