#include "earnings/IncomeTour.h"
#include "shell/Tour.h"

namespace tvk {

void addEarningsTourStops(Tour& tour) { addIncomeTourStops(tour); }

}  // namespace tvk
