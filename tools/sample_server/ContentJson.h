#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample {

using Json = nlohmann::json;

// A content file of the sample set, with every "{base}" replaced by the server's own address so that
// pictures and pages point back at it. Throws with the file's name when it is missing, not JSON or
// nested deeper than any content needs.
Json readContentFile(const std::filesystem::path& dir, const std::string& name, const std::string& baseUrl);

// Numbers and texts of the content, checked where they are read: each throws naming `what` when the
// value is missing (and has no fallback), of another kind, or outside [low, high].
int32_t wholeNumber(const Json& value, const std::string& what, int32_t low = INT32_MIN,
                    int32_t high = INT32_MAX);
int32_t contentInt(const Json& object, const char* key, int32_t fallback, int32_t low = INT32_MIN,
                   int32_t high = INT32_MAX);
double contentNumber(const Json& object, const char* key, double fallback, double low, double high);
std::vector<int32_t> contentInts(const Json& array, const std::string& what);
std::string contentText(const Json& object, const char* key, const std::string& fallback = "");
std::vector<std::string> contentTexts(const Json& array, const std::string& what);

// The wire bytes of a message of the given full type name from its JSON form.
std::string messageBytesFromJson(const std::string& typeName, const Json& json);

// A message from its JSON form (protobuf field names); keys that are no field of the message are the
// content's own notes (relative times, passwords...) and are skipped. Required fields may be missing.
template <class Message>
Message messageFromJson(const Json& json) {
    Message message;
    message.ParsePartialFromString(messageBytesFromJson(Message::descriptor()->full_name(), json));
    return message;
}

template <class Message>
std::vector<Message> messagesFromJson(const Json& array) {
    std::vector<Message> messages;
    for (const auto& item : array) messages.push_back(messageFromJson<Message>(item));
    return messages;
}

// A time of the content given relative to the server's start: "daysAgo", "hoursAgo", "minutesAgo"
// (they add up), none of them meaning the start itself. Throws when they reach further than a century.
int32_t timeAgo(const Json& json, int32_t start);

}  // namespace sample
