// make_archive OUTPUT (--json TEXT | --json-file FILE | --strings [TEXT...] | --data-file FILE)
//
// Writes OUTPUT as a package default that the app reads by its file name: a binary property list whose
// root dictionary holds the value under "object". JSON strings, integers, reals, booleans, arrays and
// objects become texts, integers, doubles, booleans, arrays and dictionaries; --strings makes an array of
// texts; --data-file stores the file's bytes as they are. The archive is read back and compared before
// the tool reports success.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Value.h"

namespace {

using base::Value;

int usage() {
    std::fprintf(stderr,
                 "usage: make_archive OUTPUT (--json TEXT | --json-file FILE | --strings [TEXT...] | "
                 "--data-file FILE)\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "make_archive: %s\n", message.c_str());
    return 1;
}

// Nothing for JSON a property list cannot hold (null, integers beyond 64-bit signed).
std::optional<Value> fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return Value(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            base::ValueArray array;
            for (const auto& item : j) {
                auto v = fromJson(item);
                if (!v) return std::nullopt;
                array.push_back(std::move(*v));
            }
            return Value(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            base::ValueDict dict;
            for (const auto& [key, item] : j.items()) {
                auto v = fromJson(item);
                if (!v) return std::nullopt;
                dict[key] = std::move(*v);
            }
            return Value(std::move(dict));
        }
        default: return std::nullopt;
    }
}

std::optional<Value> jsonValue(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string output = argv[1];
    const std::string mode = argv[2];
    std::vector<std::string> rest(argv + 3, argv + argc);

    std::optional<Value> value;
    if (mode == "--strings") {
        base::ValueArray texts(rest.begin(), rest.end());
        value = Value(std::move(texts));
    } else if (rest.size() != 1) {
        return usage();
    } else if (mode == "--json") {
        value = jsonValue(rest[0]);
        if (!value) return fail("not JSON a property list can hold (no null, integers within 64 bits)");
    } else if (mode == "--json-file" || mode == "--data-file") {
        auto contents = base::readWholeFile(rest[0]);
        if (!contents) return fail("cannot read " + rest[0]);
        value = mode == "--data-file" ? Value::bytes(*contents) : jsonValue(*contents);
        if (!value) return fail("not JSON a property list can hold (no null, integers within 64 bits)");
    } else {
        return usage();
    }

    const Value root(base::ValueDict{{"object", *value}});
    auto archive = base::binaryPropertyList(root);
    if (!archive) return fail("the value cannot be written as a property list");
    auto readBack = base::parsePropertyList(*archive);
    if (!readBack || !(*readBack == root)) return fail("the archive does not read back as the value");
    if (!base::writeFileAtomically(output, *archive)) return fail("cannot write " + output);
    return 0;
}
