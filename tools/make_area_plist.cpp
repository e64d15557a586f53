// make_area_plist INPUT.json OUTPUT.plist
//
// Turns the administrative divisions ({"code", "name", "children"} in three levels) into the region tree
// the profile screen's region picker reads: a binary property list whose root is the list of provinces,
// each area a dictionary of "name", "areaId" (the numeric code) and "subArea" (absent at the last level).

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Value.h"

namespace {

using base::Value;

int fail(const std::string& message) {
    std::fprintf(stderr, "make_area_plist: %s\n", message.c_str());
    return 1;
}

std::optional<int64_t> areaId(const std::string& code) {
    int64_t id = 0;
    auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), id);
    if (error != std::errc() || end != code.data() + code.size() || code.empty()) return std::nullopt;
    return id;
}

// Nothing when an entry lacks a name or a numeric code.
std::optional<base::ValueArray> areas(const nlohmann::json& list) {
    if (!list.is_array()) return std::nullopt;
    base::ValueArray result;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("code") || !entry["code"].is_string())
            return std::nullopt;
        auto id = areaId(entry["code"].get<std::string>());
        if (!id) return std::nullopt;
        base::ValueDict area{{"name", Value(entry["name"].get<std::string>())}, {"areaId", Value(*id)}};
        if (entry.contains("children")) {
            auto children = areas(entry["children"]);
            if (!children) return std::nullopt;
            if (!children->empty()) area["subArea"] = Value(std::move(*children));
        }
        result.push_back(Value(std::move(area)));
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_area_plist INPUT.json OUTPUT.plist\n");
        return 2;
    }
    auto contents = base::readWholeFile(argv[1]);
    if (!contents) return fail(std::string("cannot read ") + argv[1]);
    auto json = nlohmann::json::parse(contents->begin(), contents->end(), nullptr, false);
    if (json.is_discarded()) return fail("not JSON");
    auto tree = areas(json);
    if (!tree || tree->empty()) return fail("not a list of areas with names and numeric codes");
    const Value root(std::move(*tree));
    auto plist = base::binaryPropertyList(root);
    if (!plist) return fail("the tree cannot be written as a property list");
    auto readBack = base::parsePropertyList(*plist);
    if (!readBack || !(*readBack == root)) return fail("the property list does not read back as the tree");
    if (!base::writeFileAtomically(argv[2], *plist)) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
