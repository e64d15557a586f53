#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include "platform/base/AtomicFile.h"

namespace base {
namespace {

// plist dates count from 2001-01-01.
constexpr double kAppleEpochOffset = 978307200.0;

Value toValue(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            return Value(static_cast<int64_t>(v));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            char* s = nullptr;
            plist_get_string_val(node, &s);
            Value v(std::string(s ? s : ""));
            free(s);
            return v;
        }
        case PLIST_DATA: {
            char* d = nullptr;
            uint64_t n = 0;
            plist_get_data_val(node, &d, &n);
            Value v = Value::bytes(Bytes(d ? d : "", n));
            free(d);
            return v;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(kAppleEpochOffset + sec + usec / 1e6);
        }
        case PLIST_ARRAY: {
            ValueArray a;
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) a.push_back(toValue(plist_array_get_item(node, i)));
            return Value(std::move(a));
        }
        case PLIST_DICT: {
            ValueDict d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!key) break;
                d[std::string(key)] = toValue(item);
                free(key);
            }
            free(it);
            return Value(std::move(d));
        }
        default:
            return Value();
    }
}

plist_t fromValue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return plist_new_bool(*v.boolValue());
        case Value::Kind::Int: return plist_new_uint(static_cast<uint64_t>(*v.intValue()));
        case Value::Kind::Double: return plist_new_real(*v.numberValue());
        case Value::Kind::Text: return plist_new_string(v.text()->c_str());
        case Value::Kind::Bytes: return plist_new_data(v.bytesValue()->data(), v.bytesValue()->size());
        case Value::Kind::Array: {
            plist_t a = plist_new_array();
            for (const auto& item : *v.array()) {
                plist_t child = fromValue(item);
                if (!child) {
                    plist_free(a);
                    return nullptr;
                }
                plist_array_append_item(a, child);
            }
            return a;
        }
        case Value::Kind::Dict: {
            plist_t d = plist_new_dict();
            for (const auto& [k, item] : *v.dict()) {
                plist_t child = fromValue(item);
                const std::string* key = std::get_if<std::string>(&k);
                if (!child || !key) {
                    if (child) plist_free(child);
                    plist_free(d);
                    return nullptr;
                }
                plist_dict_set_item(d, key->c_str(), child);
            }
            return d;
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<Value> parsePropertyList(const Bytes& data) {
    plist_t root = nullptr;
    if (data.empty()) return std::nullopt;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return std::nullopt;
    Value v = toValue(root);
    plist_free(root);
    return v;
}

std::optional<Value> readPropertyList(const std::filesystem::path& path) {
    auto data = readWholeFile(path);
    if (!data) return std::nullopt;
    return parsePropertyList(*data);
}

std::optional<Bytes> binaryPropertyList(const Value& value) {
    plist_t root = fromValue(value);
    if (!root) return std::nullopt;
    char* out = nullptr;
    uint32_t n = 0;
    plist_to_bin(root, &out, &n);
    plist_free(root);
    if (!out) return std::nullopt;
    Bytes b(out, n);
    free(out);
    return b;
}

}  // namespace base
