#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"

namespace sample {

// A PNG the server draws for a picture address of the content: "cover" (article covers), "avatar",
// "item" (trial items), "ad" (sponsor pictures) and "qrcode"; the name picks the colours and shapes, so
// one address always gives the same picture. Nothing for another kind.
// The most recently drawn ones are kept, up to a bound: anyone may ask for any name.
std::optional<base::Bytes> samplePicture(const std::string& kind, const std::string& name);

inline constexpr size_t kSamplePicturesKept = 256;
// How many drawn pictures are kept now.
size_t samplePicturesKept();

}  // namespace sample
