#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/base/Types.h"

namespace sdk {

// The material types of a native advertisement.
inline constexpr int kNativeAdMaterialNormal = 0;
inline constexpr int kNativeAdMaterialVideo = 1;
inline constexpr int kNativeAdMaterialWeb = 2;

// One native advertisement as the network hands it out.
struct NativeAdRecord {
    int materialType = kNativeAdMaterialNormal;
    std::string title;
    std::string text;
    std::optional<std::string> iconURL;
    std::optional<std::string> mainImageURL;
    std::optional<std::string> landingURL;
    // On the main loop's clock; an advertisement shown after it is not paid for.
    std::optional<base::TimeInterval> expiresAt;

    bool isExpired() const { return expiresAt && base::now() >= *expiresAt; }
};

using NativeAdRecordPtr = std::shared_ptr<const NativeAdRecord>;

}  // namespace sdk
