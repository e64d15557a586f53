/*
 * Adds the red-packet tour stops to a tour, then the income stops.
 */
#include "earnings/HongBaoTour.h"
#include "earnings/IncomeTour.h"
#include "shell/Tour.h"

namespace tvk {

void addEarningsTourStops(Tour& tour) {
    addHongBaoTourStops(tour);
    addIncomeTourStops(tour);
}

}  // namespace tvk
