// The whole route data model as one JSON object, for scripts and checks.
#pragma once

#include "routedata/routedata.h"

#include <QJsonObject>

namespace navello {

// "header", "counts", "routeInfoText", the tables by their field names
// (side-file texts included), "company" and "schedules"; every field a string
// holding the field's exact text, the counts numbers.
QJsonObject routeToJson(const RouteData& data);

}  // namespace navello
