#pragma once

#include <string>

#include "platform/base/Error.h"

namespace web {

// The error a navigation to `url` failed with, from the browser's error text (such as
// "net::ERR_CONNECTION_REFUSED"): the transport error of platform/net that stands for it, the
// text kept as its reason.
base::Error navigationError(const std::string& url, const std::string& errorText);

}  // namespace web
