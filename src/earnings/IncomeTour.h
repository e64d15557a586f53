#pragma once

#include "shell/Tour.h"

namespace tvk {

// The Invite tab, withdrawal, income, ranking and record screens.
void addIncomeTourStops(Tour& tour);

}  // namespace tvk
