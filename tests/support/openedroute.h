// A route read from disk as a test's fixture (the bundled sample, mostly).
#pragma once

#include "routedata/routefile.h"

#include <gtest/gtest.h>

#include <QString>

namespace navello::testing {

// The route at path, read without creating or changing a file; a route that
// does not open fails the test that asked for it.
inline RouteData openedRoute(const QString& path) {
    RouteData d;
    EXPECT_TRUE(openRouteFile(path, d, SideFiles::ReadOnly).ok()) << path.toStdString();
    return d;
}

}  // namespace navello::testing
