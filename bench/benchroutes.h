// Generated routes for the benchmarks: many ships, every one under way at any hour.
#pragma once

#include "routedata/routedata.h"

#include <QStringList>

namespace navello::bench {

// 1,000 ports and 1,000 locations spread over a chart of chartWidth x
// chartHeight twips; 100 sailings of 100 route points each (a port call at
// each end, waypoints between, 864 seconds apart: nearly a day); the ships
// sail them daily, each starting its sailing at a different hour, so that at
// any instant nearly all are between two points. Their timetables run through
// 2026.
RouteData shipsUnderWay(int ships, int chartWidth = 18000, int chartHeight = 13500);

// Every ship on its own daily sailing inside the chart of chartWidth x
// chartHeight twips, so that at any instant all of them are drawn, each at
// its own place and moving: a port at each end and two waypoints between,
// eight hours apart, leaving at midnight. 4 route points per ship.
RouteData shipsOnTheChart(int ships, int chartWidth, int chartHeight);

// Seconds a navroute run with the arguments takes, from its start to its
// exit, as a route keeper waits for it; negative when it failed.
double navrouteSeconds(const QStringList& arguments);

}  // namespace navello::bench
