#include "shell/Tour.h"

namespace tvk {

void addAccountsTourStops(Tour& tour) {}

}  // namespace tvk
