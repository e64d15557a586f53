#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample {

using Json = nlohmann::json;

// A content file of the sample set, with every "{base}" replaced by the server's own address so that
// pictures and pages point back at it. Throws with the file's name when it is missing or not JSON.
Json readContentFile(const std::filesystem::path& dir, const std::string& name, const std::string& baseUrl);

// A message from its JSON form (protobuf field names); keys that are no field of the message are the
// content's own notes (relative times, passwords...) and are skipped.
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
// (they add up), none of them meaning the start itself.
int32_t timeAgo(const Json& json, int32_t start);

}  // namespace sample
