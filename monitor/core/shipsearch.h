// Finding ships by what the user types: a part of a name, an English name or a code.
#pragma once

#include "routedata/routedata.h"

#include <QString>
#include <QVector>

namespace navello {

// The ships whose name, English name or code holds the text (case ignored,
// blanks around it ignored), in table order; every ship for an empty text.
QVector<int> findShips(const RouteData& data, const QString& text);

// How the search list names a ship: code, name and English name.
QString shipSearchLine(const RouteData& data, int ship);

}  // namespace navello
