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
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + baseUrl.size())) {
        text.replace(at, marker.size(), baseUrl);
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw std::runtime_error("sample content: " + path.string() + ": " + e.what());
    }
}

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

Json zeroValue(const FieldDescriptor& field);

// The JSON reader insists on required fields, the content leaves out what is set later or not needed:
// missing ones read as zero, as a partial parse would give them.
Json withRequiredFields(const Descriptor& type, Json json) {
    if (!json.is_object()) return json;
    for (int i = 0; i < type.field_count(); ++i) {
        const FieldDescriptor& field = *type.field(i);
        const bool present = json.contains(field.name()) || json.contains(field.json_name());
        const std::string key = json.contains(field.json_name()) ? field.json_name() : field.name();
        if (!present) {
            if (field.is_required()) json[field.name()] = zeroValue(field);
            continue;
        }
        if (field.type() != FieldDescriptor::TYPE_MESSAGE) continue;
        if (field.is_repeated()) {
            for (auto& item : json[key]) item = withRequiredFields(*field.message_type(), item);
        } else {
            json[key] = withRequiredFields(*field.message_type(), json[key]);
        }
    }
    return json;
}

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
    static const std::string prefix = "type.googleapis.com";
    static const std::unique_ptr<google::protobuf::util::TypeResolver> resolver(
        google::protobuf::util::NewTypeResolverForDescriptorPool(
            prefix, google::protobuf::DescriptorPool::generated_pool()));
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    const Descriptor* type =
        google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    if (!type) throw std::runtime_error("sample content: no message " + typeName);
    std::string bytes;
    const auto status = google::protobuf::util::JsonToBinaryString(
        resolver.get(), prefix + "/" + typeName, withRequiredFields(*type, json).dump(), &bytes, options);
    if (!status.ok()) {
        throw std::runtime_error("sample content: " + std::string(status.message()) + " in " + json.dump());
    }
    return bytes;
}

int32_t timeAgo(const Json& json, int32_t start) {
    const double seconds = json.value("daysAgo", 0.0) * 86400 + json.value("hoursAgo", 0.0) * 3600 +
                           json.value("minutesAgo", 0.0) * 60;
    return static_cast<int32_t>(start - static_cast<int64_t>(seconds));
}

}  // namespace sample
