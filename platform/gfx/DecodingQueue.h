#pragma once

#include <memory>

#include "platform/base/DispatchQueue.h"

namespace gfx {

// Where pictures from outside are decoded: threads of their own, so that a picture slow to decode holds
// up other pictures at most, never the global queue's timers and tasks.
std::shared_ptr<base::DispatchQueue> decodingQueue();

}  // namespace gfx
