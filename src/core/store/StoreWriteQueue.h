#pragma once

#include "platform/base/DispatchQueue.h"

namespace tvk {

// The one background queue that writes the store's files: cache entries and record lists, each kind in
// the order it was handed over. One queue, so an answer that writes both wakes one thread, not two.
// Never destroyed: writes may still be queued when the process exits.
base::SerialQueue& storeWriteQueue();
// Waits until everything handed to the queue so far has run (tests, and readers of the files themselves).
void finishStoreWrites();

}  // namespace tvk
