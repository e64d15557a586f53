#pragma once

#include <cstdint>

// Values the server carries in plain int32 fields of the red-packet messages.

// PBReceiveHongBaoResult.receiveRank; other values have no badge.
enum HongBaoReceiveRank : int32_t {
    HongBaoReceiveRankFastest = 1,
    HongBaoReceiveRankBestLuck = 2,
    HongBaoReceiveRankLucky = 3,
};

// PBHongBaoAd.targetType; other values open nothing.
enum HongBaoAdTargetType : int32_t {
    HongBaoAdTargetTypeArticle = 1,  // targetValue is an article id in decimal
    HongBaoAdTargetTypeWeb = 3,      // targetValue is a web address
};

// The chat's list type: the group whose waves the list asks for; it also names the cache entry.
enum HongBaoGroupType : int32_t {
    HongBaoGroupTypeNormal = 0,
    HongBaoGroupTypeVIP1 = 1,
    HongBaoGroupTypeVIP2 = 2,
};
