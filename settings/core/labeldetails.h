// How the display details window's choices are written into a route's header:
// the label colour pairs and the label positions, as codes of the route file.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace navello {

// Item i of the colour pair list is background i / 5 on text i % 5; -1 for
// codes that are no pair of the list ("BLE" is not "BLU").
int labelColourItem(const QString& background, const QString& text);
// The background and text codes of item i (0 to 29).
std::pair<QString, QString> labelColours(int item);

// The eight label positions: the list's names, and the route file's codes.
QStringList labelPositionNames();
int labelPositionItem(const QString& code);  // -1 for an unknown code
QString labelPositionCode(int item);         // item 0 to 7

}  // namespace navello
