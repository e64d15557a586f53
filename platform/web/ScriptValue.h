#pragma once

#include <nlohmann/json.hpp>

#include "platform/base/Value.h"

namespace web {

// A script result as the app reads it: objects become text-keyed dictionaries, whole numbers ints.
base::Value valueFromJson(const nlohmann::json& json);

}  // namespace web
