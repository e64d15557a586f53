#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/Types.h"

namespace google::protobuf {
class Message;
}

namespace base {

struct Error;
class Value;

using ValueArray = std::vector<Value>;
// Dictionaries are keyed by text or by integer.
using ValueKey = std::variant<int64_t, std::string>;
using ValueDict = std::map<ValueKey, Value>;
using MessagePtr = std::shared_ptr<const google::protobuf::Message>;

// A dynamically typed value: what property lists, user-info dictionaries and stored items hold.
class Value {
public:
    enum class Kind { Null, Bool, Int, Double, Text, Bytes, Array, Dict, Message, Error };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T v) : data_(static_cast<int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(ValueArray array) : data_(std::move(array)) {}
    Value(ValueDict dict) : data_(std::move(dict)) {}
    Value(MessagePtr message);
    Value(const Error& error);

    static Value bytes(Bytes data);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed readers: nothing unless the value is of that kind.
    std::optional<bool> boolValue() const;
    std::optional<int64_t> intValue() const;
    // Int and Double both read as a number.
    std::optional<double> numberValue() const;
    const std::string* text() const;
    const Bytes* bytesValue() const;
    const ValueArray* array() const;
    const ValueDict* dict() const;
    ValueDict* mutableDict();
    MessagePtr message() const;
    const Error* error() const;

    // Dictionary lookup; a null value when absent or not a dictionary.
    const Value& operator[](const ValueKey& key) const;

    bool operator==(const Value& other) const;

private:
    struct BytesBox {
        Bytes data;
        bool operator==(const BytesBox&) const = default;
    };
    std::variant<std::monostate, bool, int64_t, double, std::string, BytesBox, ValueArray, ValueDict, MessagePtr,
                 std::shared_ptr<const Error>>
        data_;
};

inline ValueKey key(const char* text) { return ValueKey(std::string(text)); }

}  // namespace base
