#include "shell/Tour.h"

namespace tvk {

void addArticlesTourStops(Tour& tour) {}

}  // namespace tvk
