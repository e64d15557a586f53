#pragma once

#include <cstddef>
#include <optional>

#include "platform/base/Types.h"
#include "platform/gfx/Image.h"

namespace tvk {

// The server reads requests of up to 16 MiB; the photo travels in Base64 lines inside the request
// envelope, so its JPEG must stay below three quarters of that, less the lines' ends and the envelope.
inline constexpr size_t kLargestIdCardPhotoBytes = 12'000'000;

// The identity-card photo as the JPEG that is uploaded (quality 0.6), scaled down as far as needed to
// stay within largestBytes; nothing when it cannot be encoded. Slow for a large photo: not on the main
// thread.
std::optional<base::Bytes> idCardPhotoJPEG(const gfx::Image& photo,
                                           size_t largestBytes = kLargestIdCardPhotoBytes);

}  // namespace tvk
