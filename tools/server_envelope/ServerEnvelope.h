#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"
#include "proto/Base.pb.h"

// The server's side of the envelope protocol, shared by the test server and the sample server.
namespace serverenvelope {

// The body is Base64 in lines of 64 characters with CR LF between them and none after the last.
bool isFramedIn64CharacterLines(const base::Bytes& body);

// The request envelope of a body; nothing when the body is not Base64 of a scrambled envelope.
std::optional<PBBaseParams> decodeRequestBody(const base::Bytes& body);

// An answer body as the API server sends it: the envelope serialised, scrambled, one line of Base64.
base::Bytes responseBody(int code, const std::string& message,
                         const std::optional<base::Bytes>& data = std::nullopt);

}  // namespace serverenvelope
