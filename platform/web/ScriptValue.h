#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/base/Error.h"
#include "platform/base/Value.h"

namespace web {

// A script result as the app reads it: objects become text-keyed dictionaries, whole numbers ints.
base::Value valueFromJson(const nlohmann::json& json);

// What a script evaluated in the page (Runtime.evaluate's result, by value) gave back: its value, or
// the script's exception, or the error of a value that cannot be passed back.
std::pair<std::optional<base::Value>, std::optional<base::Error>> scriptResult(const nlohmann::json& result);

}  // namespace web
