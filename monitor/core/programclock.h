// The program clock: the computer clock shifted by the preferences' time change.
#pragma once

#include "base/instant.h"

#include <QString>

namespace navello {

struct Preferences;

// "+" adds the offset, "-" subtracts it, any other sign leaves the time as it is.
Instant monitorTimeFor(Instant now, const Preferences& preferences);

// "yyyy/mm/dd (ddd) hh:mm:ss", followed by "*" when the clock is shifted.
QString clockCaption(Instant monitorTime, const Preferences& preferences);

}  // namespace navello
