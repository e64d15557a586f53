#pragma once

#include <string>

#include "platform/base/Value.h"

namespace tvk {

// One column of a table description, with one record's value for it (or the value read from a row).
// A null value stands both for "no value" and for SQL NULL: neither is ever written.
struct MXField {
    std::string name;
    std::string type;  // declared column type text
    base::Value value;

    bool isIdxField() const { return name == "idx"; }
    bool hasValue() const { return !value.isNull(); }
    std::string description() const;
};

// The text form a value takes inside SQL text and descriptions: text as it stands, numbers in decimal.
std::string textForm(const base::Value& value);

}  // namespace tvk
