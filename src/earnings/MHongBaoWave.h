#pragma once

#include <mutex>
#include <string>

#include "proto/HongBao.pb.h"

namespace tvk {

// One wave as the chat holds it. The start text is worked out at the first reading and then kept, so a
// wave first shown as "今天 20:00" still reads so after midnight.
class MHongBaoWave {
  public:
    explicit MHongBaoWave(PBHongBao hongBao) : hongBao_(std::move(hongBao)) {}
    MHongBaoWave(const MHongBaoWave&) = delete;
    MHongBaoWave& operator=(const MHongBaoWave&) = delete;

    const PBHongBao& hongBao() const { return hongBao_; }
    const std::string& startTimeString() const;

  private:
    const PBHongBao hongBao_;
    mutable std::once_flag startTimeOnce_;
    mutable std::string startTimeString_;
};

}  // namespace tvk
