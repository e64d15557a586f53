#pragma once

#include "shell/Tour.h"

namespace tvk {

// The Earn tab, the red-packet chat, receive records, the group list and the result cards.
void addHongBaoTourStops(Tour& tour);

}  // namespace tvk
