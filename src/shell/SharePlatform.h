#pragma once

namespace tvk {

// The share targets, numbered the same everywhere: the picker's button tags, the article and invite shares.
enum SharePlatform : long {
    SharePlatformWechatTimeline = 1,
    SharePlatformWechatSession = 2,
    SharePlatformQQ = 3,
    SharePlatformQzone = 4,
    SharePlatformSina = 5,
    SharePlatformCopyLink = 6,
};

}  // namespace tvk
