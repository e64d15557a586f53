/*
 * Converts between libplist node trees and Value in both directions. Parsing rejects empty or
 * oversized input and checks the bytes against binary or XML bounds before libplist sees them,
 * then converts the tree recursively under a depth limit and frees it. Writing builds a libplist
 * tree from the value, serializes it to binary and frees the tree and buffer before returning
 * bytes.
 */
#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include <memory>

#include "platform/base/AtomicFile.h"
#include "platform/base/PropertyListBounds.h"

namespace base {
namespace {

// plist dates count from 2001-01-01.
constexpr double kAppleEpochOffset = 978307200.0;
// libplist asserts (and so aborts) when asked for a string or key holding U+0000, so each one is
// checked before its value is read. Keys have no length getter: a key written out alone and read
// back must give the same bytes as the text read back, or it held a NUL.
std::optional<std::string> stringOf(plist_t node) {
    // A null pointer from libplist is taken as an empty string; otherwise the reported length, not
    // a terminator, sets the size, so an embedded NUL is seen and refused.
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text) return std::string();
    std::string s(text, length);
    if (s.find('\0') != std::string::npos) return std::nullopt;
    return s;
}

// Serializes one node to binary; the buffer libplist allocates is copied into Bytes and freed, and
// a null buffer counts as failure.
std::optional<Bytes> binaryOf(plist_t node) {
    char* out = nullptr;
    uint32_t n = 0;
    plist_to_bin(node, &out, &n);
    if (!out) return std::nullopt;
    Bytes b(out, n);
    free(out);
    return b;
}

std::optional<std::string> keyOf(plist_t keyNode) {
    auto written = binaryOf(keyNode);
    if (!written) return std::nullopt;
    plist_t readBack = nullptr;
    plist_from_bin(written->data(), static_cast<uint32_t>(written->size()), &readBack);
    if (!readBack) return std::nullopt;
    std::optional<std::string> key = stringOf(readBack);
    plist_free(readBack);
    if (!key) return std::nullopt;
    // Rebuilding from c_str keeps only the text before any NUL, so for a key of "a", NUL, "b" the
    // rebuilt node writes out shorter and the comparison fails.
    plist_t rewritten = plist_new_string(key->c_str());
    const bool same = binaryOf(rewritten) == written;
    plist_free(rewritten);
    if (!same) return std::nullopt;
    return key;
}

std::optional<Value> toValue(plist_t node, int depth) {
    // The root is depth 0 and each array or dictionary level adds one; one level too deep fails
    // the whole tree.
    if (depth > kPropertyListMaxDepth) return std::nullopt;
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
            auto s = stringOf(node);
            if (!s) return std::nullopt;
            return Value(std::move(*s));
        }
        case PLIST_DATA: {
            char* d = nullptr;
            uint64_t n = 0;
            plist_get_data_val(node, &d, &n);
            // libplist may hand back no buffer for empty data, so an empty literal is used and the
            // length still comes from n.
            Value v = Value::bytes(Bytes(d ? d : "", n));
            free(d);
            return v;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Adding the offset moves the date to the 1970 count: sec 0 and usec 500000 give
            // 978307200.5.
            return Value(kAppleEpochOffset + sec + usec / 1e6);
        }
        case PLIST_ARRAY: {
            // An iterator: reading by index walks the list from its start each time.
            ValueArray a;
            a.reserve(plist_array_get_size(node));
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            // The unique_ptr frees the iterator on every return, including the early failure when
            // one element cannot be converted.
            std::unique_ptr<void, void (*)(void*)> iterator(it, free);
            for (;;) {
                plist_t child = nullptr;
                plist_array_next_item(node, it, &child);
                if (!child) break;
                auto item = toValue(child, depth + 1);
                if (!item) return std::nullopt;
                a.push_back(std::move(*item));
            }
            return Value(std::move(a));
        }
        case PLIST_DICT: {
            ValueDict d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            std::unique_ptr<void, void (*)(void*)> iterator(it, free);
            for (;;) {
                plist_t item = nullptr;
                plist_dict_next_item(node, it, nullptr, &item);
                if (!item) break;
                auto key = keyOf(plist_dict_item_get_key(item));
                auto value = toValue(item, depth + 1);
                if (!key || !value) return std::nullopt;
                // Assignment means a key met twice keeps the later value; a key failing the NUL
                // check or a value failing conversion fails the whole dictionary.
                d[std::move(*key)] = std::move(*value);
            }
            return Value(std::move(d));
        }
        default:
            // Node types with no case here become a null Value rather than a failure.
            return Value();
    }
}

// Returns a new tree the caller must free, or nullptr when any part cannot be represented.
plist_t fromValue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return plist_new_bool(*v.boolValue());
        case Value::Kind::Int:
            return plist_new_uint(static_cast<uint64_t>(*v.intValue()));
        case Value::Kind::Double:
            return plist_new_real(*v.numberValue());
        case Value::Kind::Text:
            return plist_new_string(v.text()->c_str());
        case Value::Kind::Bytes:
            return plist_new_data(v.bytesValue()->data(), v.bytesValue()->size());
        case Value::Kind::Array: {
            plist_t a = plist_new_array();
            for (const auto& item : *v.array()) {
                plist_t child = fromValue(item);
                if (!child) {
                    // Freeing the array also frees the children already appended, since appending
                    // hands them to the array.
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
                // Only text keys can become plist keys; a child built before the failure is not
                // yet in the dictionary, so it is freed on its own.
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
    // Empty and oversized input are refused before the size is narrowed to uint32_t for libplist.
    if (data.empty() || data.size() > kPropertyListMaxBytes) return std::nullopt;
    const auto size = static_cast<uint32_t>(data.size());
    if (plist_is_binary(data.data(), size)) {
        if (!binaryPropertyListWithinBounds(data)) return std::nullopt;
        plist_from_bin(data.data(), size, &root);
    } else {
        if (!xmlPropertyListWithinBounds(data)) return std::nullopt;
        plist_from_xml(data.data(), size, &root);
    }
    if (!root) return std::nullopt;
    std::optional<Value> v = toValue(root, 0);
    plist_free(root);
    return v;
}

std::optional<Value> readPropertyList(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size on disk is checked first, so an oversized file is never read into memory.
    if (ec || size > kPropertyListMaxBytes) return std::nullopt;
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
    // The tree is freed before the output is checked, so it is released on both outcomes.
    plist_free(root);
    if (!out) return std::nullopt;
    Bytes b(out, n);
    free(out);
    return b;
}

}  // namespace base
