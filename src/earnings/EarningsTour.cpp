#include "shell/Tour.h"

namespace tvk {

void addEarningsTourStops(Tour& tour) {}

}  // namespace tvk
