/*
 * Value holds one alternative of a variant. Each accessor returns the content, or a pointer into
 * it, when that alternative is held, and nullopt or null otherwise. The only conversion is
 * numberValue widening an int to double. Bytes sit in a BytesBox so they never match the
 * std::string alternative that holds text. Errors are kept behind a shared pointer to const.
 * Equality is the variant's own, except for messages and errors.
 */
#include "platform/base/Value.h"

#include <google/protobuf/message.h>

#include "platform/base/Error.h"

namespace base {

Value::Value(MessagePtr message) : data_(std::move(message)) {}
Value::Value(const Error& error) : data_(std::make_shared<const Error>(error)) {}

Value Value::bytes(Bytes data) {
    Value v;
    v.data_ = BytesBox{std::move(data)};
    return v;
}

std::optional<bool> Value::boolValue() const {
    if (auto* b = std::get_if<bool>(&data_)) return *b;
    return std::nullopt;
}

std::optional<int64_t> Value::intValue() const {
    if (auto* i = std::get_if<int64_t>(&data_)) return *i;
    return std::nullopt;
}

std::optional<double> Value::numberValue() const {
    if (auto* i = std::get_if<int64_t>(&data_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&data_)) return *d;
    return std::nullopt;
}

const std::string* Value::text() const { return std::get_if<std::string>(&data_); }

const Bytes* Value::bytesValue() const {
    auto* box = std::get_if<BytesBox>(&data_);
    return box ? &box->data : nullptr;
}

const ValueArray* Value::array() const { return std::get_if<ValueArray>(&data_); }
const ValueDict* Value::dict() const { return std::get_if<ValueDict>(&data_); }
ValueDict* Value::mutableDict() { return std::get_if<ValueDict>(&data_); }

MessagePtr Value::message() const {
    auto* m = std::get_if<MessagePtr>(&data_);
    return m ? *m : nullptr;
}

const Error* Value::error() const {
    auto* e = std::get_if<std::shared_ptr<const Error>>(&data_);
    return e ? e->get() : nullptr;
}

const Value& Value::operator[](const ValueKey& k) const {
    // A missing key or a non-dictionary yields this static null by reference, so lookups can be
    // chained without checks.
    static const Value kNull;
    auto* d = dict();
    if (!d) return kNull;
    auto it = d->find(k);
    return it == d->end() ? kNull : it->second;
}

bool Value::operator==(const Value& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Message: {
            auto a = message(), b = other.message();
            // Two null messages are equal, and a null one never equals a set one. Two set messages
            // compare by type name and partial serialization, so distinct objects with the same
            // content are equal.
            if (!a || !b) return a == b;
            std::string sa, sb;
            a->SerializePartialToString(&sa);
            b->SerializePartialToString(&sb);
            return a->GetTypeName() == b->GetTypeName() && sa == sb;
        }
        case Kind::Error:
            return *error() == *other.error();
        default:
            return data_ == other.data_;
    }
}

}  // namespace base
