#include "platform/gfx/DecodingQueue.h"

namespace gfx {

std::shared_ptr<base::DispatchQueue> decodingQueue() {
    // Two: a screen's covers keep coming while one picture is slow, and pictures made to be slow take
    // no more than two cores. Never destroyed, as the global queue.
    static auto* queue = new std::shared_ptr<base::DispatchQueue>(base::DispatchQueue::concurrent(2));
    return *queue;
}

}  // namespace gfx
