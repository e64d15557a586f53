/*
 * Owns the store's single serial write queue, and drains it by queuing an empty synchronous task.
 */
#include "core/store/StoreWriteQueue.h"

namespace tvk {

base::SerialQueue& storeWriteQueue() {
    static auto* queue = new base::SerialQueue("store.write");
    return *queue;
}

void finishStoreWrites() {
    storeWriteQueue().sync([] {});
}

}  // namespace tvk
