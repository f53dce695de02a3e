#include "editor/core/gtfsimport.h"

#include <gtest/gtest.h>

namespace navello {
namespace {
}  // namespace
}  // namespace navello
