/*
 * Converts request and response bodies to and from a protobuf envelope. The envelope is carried
 * inside Base64 and the DataEncrypt rand-bytes coding: a request is Base64-decoded, unscrambled
 * and parsed, and an answer is serialised, scrambled and Base64-encoded.
 */
#include "tools/server_envelope/ServerEnvelope.h"

#include <algorithm>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"

namespace serverenvelope {
namespace {

std::string withoutLineBreaks(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

}  // namespace

bool isFramedIn64CharacterLines(const base::Bytes& body) {
    if (body.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = body.find("\r\n", start);
        // Framing example: 130 characters split as 64, 64 and 2 pass. A CR LF after the last line
        // leaves an empty last line and fails.
        const size_t length = (end == std::string::npos ? body.size() : end) - start;
        if (end == std::string::npos) return length >= 1 && length <= 64;
        if (length != 64) return false;
        start = end + 2;
    }
}

std::optional<PBBaseParams> decodeRequestBody(const base::Bytes& body) {
    // Line breaks are dropped first, so framed and one-line bodies decode alike.
    const auto scrambled = tvk::base64DecodeStrict(withoutLineBreaks(body));
    if (!scrambled) return std::nullopt;
    const auto plain = tvk::decodeRandBytes(*scrambled);
    if (!plain) return std::nullopt;
    PBBaseParams envelope;
    if (!envelope.ParsePartialFromString(*plain)) return std::nullopt;
    return envelope;
}

base::Bytes responseBody(int code, const std::string& message, const std::optional<base::Bytes>& data) {
    PBBaseResponse response;
    response.set_code(code);
    response.set_message(message);
    if (data) response.set_data_p(*data);
    std::string serialized;
    response.SerializePartialToString(&serialized);
    // A failed scramble yields an empty body, and the 64-character lines are joined back into one.
    return withoutLineBreaks(tvk::base64EncodedLines64(tvk::encodeRandBytes(serialized).value_or("")));
}

}  // namespace serverenvelope
