/*
 * Works out the wave's start text at most once, through std::call_once, and returns the kept copy
 * on every later reading.
 */
#include "earnings/MHongBaoWave.h"

#include "earnings/HongBaoDisplayTexts.h"

namespace tvk {

const std::string& MHongBaoWave::startTimeString() const {
    std::call_once(startTimeOnce_, [this] { startTimeString_ = tvk::startTimeString(hongBao_); });
    return startTimeString_;
}

}  // namespace tvk
