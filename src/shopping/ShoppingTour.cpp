#include "shell/Tour.h"

namespace tvk {

void addShoppingTourStops(Tour& tour) {}

}  // namespace tvk
