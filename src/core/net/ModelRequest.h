#pragma once

#include <optional>
#include <string>

#include "core/net/TVKConnection.h"
#include "core/util/StrongObjects.h"

namespace tvk {

enum class RequestQueue { Shared, User };

// How every model makes a server call: one TVKConnection for the API path, held by the owner (a model
// object, or the class owner for class operations) until its completion has run. Freeing the owner first
// cancels the exchange, and the completion never runs.
void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKConnectionCompletion completion);

}  // namespace tvk
