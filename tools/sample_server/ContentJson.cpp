/*
 * Reads the sample content files and turns their JSON into checked values and protobuf messages.
 * readContentFile yields parsed JSON with the server address spliced in. The content readers pull
 * numbers, texts and lists out of it, throwing runtime_error that names the offending key.
 * messageBytesFromJson fills missing required fields with zero values and converts the JSON to
 * wire bytes through the generated descriptor pool, and timeAgo turns relative offsets into
 * absolute times.
 */
#include "tools/sample_server/ContentJson.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver_util.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace sample {

Json readContentFile(const std::filesystem::path& dir, const std::string& name, const std::string& baseUrl) {
    const auto path = dir / name;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("sample content: cannot read " + path.string());
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string text = buffer.str();
    const std::string marker = "{base}";
    // The next search starts after the inserted address, so an address that itself contains the
    // marker is not replaced again and the loop ends.
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + baseUrl.size())) {
        text.replace(at, marker.size(), baseUrl);
    }
    // Deeper nesting than any content file has is refused before it can exhaust the stack of the
    // readers after this one.
    constexpr int kDeepest = 32;
    // nlohmann calls this for each parse event with the current nesting depth; throwing from it
    // aborts the parse, and the catch below adds the file's path to the message.
    const Json::parser_callback_t depthCheck = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > kDeepest) throw std::runtime_error("nested deeper than " + std::to_string(kDeepest));
        return true;
    };
    try {
        return Json::parse(text, depthCheck);
    } catch (const std::exception& e) {
        throw std::runtime_error("sample content: " + path.string() + ": " + e.what());
    }
}

namespace {

// Every content check fails through here, with the message starting with the name of what was
// read.
[[noreturn]] void refuse(const std::string& what, const std::string& why) {
    throw std::runtime_error(what + " " + why);
}

}  // namespace

int32_t wholeNumber(const Json& value, const std::string& what, int32_t low, int32_t high) {
    if (!value.is_number_integer()) refuse(what, "is not a whole number");
    // Positive numbers are read as unsigned, negative ones as signed.
    const bool inRange = value.is_number_unsigned()
                             ? value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX) &&
                                   value.get<int64_t>() >= low && value.get<int64_t>() <= high
                             : value.get<int64_t>() >= low && value.get<int64_t>() <= high;
    // nlohmann stores non-negative integers as unsigned, so their first test against INT32_MAX
    // keeps get<int64_t> from seeing values past the int64 range; e.g. 3000000000 fails there,
    // while -5 takes the signed branch and is held to [low, high].
    if (!inRange) refuse(what, "is out of range");
    // The checks above ensure the value fits int32, so this cast is exact.
    return static_cast<int32_t>(value.get<int64_t>());
}

int32_t contentInt(const Json& object, const char* key, int32_t fallback, int32_t low, int32_t high) {
    // A missing key, or a value that is not an object, gives the fallback; a present key of the
    // wrong kind still throws.
    if (!object.is_object() || !object.contains(key)) return fallback;
    return wholeNumber(object.at(key), key, low, high);
}

double contentNumber(const Json& object, const char* key, double fallback, double low, double high) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    const Json& value = object.at(key);
    if (!value.is_number()) refuse(key, "is not a number");
    const double number = value.get<double>();
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(number >= low && number <= high)) refuse(key, "is out of range");
    return number;
}

std::vector<int32_t> contentInts(const Json& array, const std::string& what) {
    if (!array.is_array()) refuse(what, "is not a list");
    std::vector<int32_t> numbers;
    // Items are checked against the full int32 range, and the first bad one throws naming the
    // list.
    for (const auto& item : array) numbers.push_back(wholeNumber(item, what));
    return numbers;
}

std::string contentText(const Json& object, const char* key, const std::string& fallback) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    const Json& value = object.at(key);
    if (!value.is_string()) refuse(key, "is not a text");
    return value.get<std::string>();
}

std::vector<std::string> contentTexts(const Json& array, const std::string& what) {
    if (!array.is_array()) refuse(what, "is not a list");
    std::vector<std::string> texts;
    for (const auto& item : array) {
        if (!item.is_string()) refuse(what, "holds something other than texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

Json zeroValue(const FieldDescriptor& field);

// The JSON reader insists on required fields, the content leaves out what is set later or not needed:
// missing ones read as zero, as a partial parse would give them.
Json withRequiredFields(const Descriptor& type, Json json) {
    // Non-objects, such as a null message field, pass through unchanged for the JSON parser to
    // judge.
    if (!json.is_object()) return json;
    for (int i = 0; i < type.field_count(); ++i) {
        const FieldDescriptor& field = *type.field(i);
        // A field may be keyed by its proto name or its JSON name; when both are present, the JSON
        // name is the one recursed into.
        const bool present = json.contains(field.name()) || json.contains(field.json_name());
        const std::string key = json.contains(field.json_name()) ? field.json_name() : field.name();
        if (!present) {
            // Only required fields are added, under the proto name, so optional ones stay absent.
            if (field.is_required()) json[field.name()] = zeroValue(field);
            continue;
        }
        if (field.type() != FieldDescriptor::TYPE_MESSAGE) continue;
        // Present message fields are walked recursively, each repeated item too, so required
        // fields deep inside also get filled.
        if (field.is_repeated()) {
            for (auto& item : json[key]) item = withRequiredFields(*field.message_type(), item);
        } else {
            json[key] = withRequiredFields(*field.message_type(), json[key]);
        }
    }
    return json;
}

// Strings read as empty, bools as false, nested messages as an object filled the same way, and
// every other kind, numbers and enums alike, as 0.
Json zeroValue(const FieldDescriptor& field) {
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING:
            return "";
        case FieldDescriptor::CPPTYPE_BOOL:
            return false;
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return withRequiredFields(*field.message_type(), Json::object());
        default:
            return 0;
    }
}

}  // namespace

std::string messageBytesFromJson(const std::string& typeName, const Json& json) {
    // The resolver is built once and reused; it looks types up in the generated pool under the
    // standard type URL prefix.
    static const std::string prefix = "type.googleapis.com";
    static const std::unique_ptr<google::protobuf::util::TypeResolver> resolver(
        google::protobuf::util::NewTypeResolverForDescriptorPool(
            prefix, google::protobuf::DescriptorPool::generated_pool()));
    google::protobuf::util::JsonParseOptions options;
    // Unknown keys are the content's own notes and are dropped instead of failing the conversion.
    options.ignore_unknown_fields = true;
    const Descriptor* type =
        google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    if (!type) throw std::runtime_error("sample content: no message " + typeName);
    std::string bytes;
    const auto status = google::protobuf::util::JsonToBinaryString(
        resolver.get(), prefix + "/" + typeName, withRequiredFields(*type, json).dump(), &bytes, options);
    if (!status.ok()) {
        // The error quotes the whole JSON item so the offending entry can be found in the content.
        throw std::runtime_error("sample content: " + std::string(status.message()) + " in " + json.dump());
    }
    return bytes;
}

int32_t timeAgo(const Json& json, int32_t start) {
    constexpr double kCentury = 100 * 366 * 86400.0;
    // Each part is bounded to about a century in its own unit, so the sum stays well within int64
    // before the cast. E.g. daysAgo 1.5 and hoursAgo 2 give 136800 seconds before start; negative
    // values lie after it.
    const double seconds = contentNumber(json, "daysAgo", 0, -kCentury / 86400, kCentury / 86400) * 86400 +
                           contentNumber(json, "hoursAgo", 0, -kCentury / 3600, kCentury / 3600) * 3600 +
                           contentNumber(json, "minutesAgo", 0, -kCentury / 60, kCentury / 60) * 60;
    const int64_t time = static_cast<int64_t>(start) - static_cast<int64_t>(seconds);
    // Room is left for the days the server adds to a time of the content (an order's expiry).
    if (time < 0 || time > INT32_MAX - 30 * 86400) refuse("time", "is out of range");
    return static_cast<int32_t>(time);
}

}  // namespace sample
