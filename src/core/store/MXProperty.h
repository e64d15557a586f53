#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/base/Date.h"
#include "platform/base/Value.h"

namespace tvk {

class MXSqliteObject;

// One declared property of a record class: its column name and type text, and how to read and write it
// as a value. A setter returns false when the value is not one the property can take.
struct MXProperty {
    std::string name;
    std::string type;
    std::function<base::Value(const MXSqliteObject&)> get;
    std::function<bool(MXSqliteObject&, const base::Value&)> set;
};

namespace detail {

// How a property's C++ type travels as a stored value. Dates travel as seconds since 1970.
template <class V>
base::Value toValue(const V& v, const std::string& type) {
    if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        if (!v) return base::Value();
        return type == "blob" ? base::Value::bytes(*v) : base::Value(*v);
    } else if constexpr (std::is_same_v<V, std::optional<base::Date>>) {
        return v ? base::Value(v->timeIntervalSince1970) : base::Value();
    } else if constexpr (std::is_same_v<V, std::optional<double>>) {
        return v ? base::Value(*v) : base::Value();
    } else {
        static_assert(std::is_arithmetic_v<V>, "no column kind for this property type");
        return base::Value(v);
    }
}

template <class V>
std::optional<V> fromValue(const base::Value& value, const std::string& type) {
    if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        const std::string* s = type == "blob" ? value.bytesValue() : value.text();
        if (!s) return std::nullopt;
        return V(*s);
    } else if constexpr (std::is_same_v<V, std::optional<base::Date>>) {
        auto seconds = value.numberValue();
        if (!seconds) return std::nullopt;
        return V(base::Date::fromTimeIntervalSince1970(*seconds));
    } else if constexpr (std::is_same_v<V, std::optional<double>>) {
        auto number = value.numberValue();
        if (!number) return std::nullopt;
        return V(*number);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (auto b = value.boolValue()) return *b;
        if (auto n = value.numberValue()) return *n != 0;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<V>) {
        if (auto i = value.intValue()) return static_cast<V>(*i);
        if (auto n = value.numberValue()) return static_cast<V>(*n);
        return std::nullopt;
    } else {
        static_assert(std::is_floating_point_v<V>, "no column kind for this property type");
        if (auto n = value.numberValue()) return static_cast<V>(*n);
        return std::nullopt;
    }
}

}  // namespace detail

// A property from a record class's accessors: mxProperty("title", "text", &Item::title, &Item::setTitle).
template <class T, class R, class A>
MXProperty mxProperty(std::string name, std::string type, R (T::*getter)() const, void (T::*setter)(A)) {
    using V = std::decay_t<R>;
    static_assert(std::is_same_v<V, std::decay_t<A>>, "getter and setter disagree on the type");
    const std::string columnType = type;
    return MXProperty{std::move(name), std::move(type),
                      [getter, columnType](const MXSqliteObject& object) {
                          return detail::toValue<V>((static_cast<const T&>(object).*getter)(), columnType);
                      },
                      [setter, columnType](MXSqliteObject& object, const base::Value& value) {
                          auto v = detail::fromValue<V>(value, columnType);
                          if (!v) return false;
                          (static_cast<T&>(object).*setter)(std::move(*v));
                          return true;
                      }};
}

}  // namespace tvk
