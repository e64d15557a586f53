// Property lists: stored resources and settings, in XML or binary form.
#include <plist/plist.h>

#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListBounds.h"

std::vector<base::Bytes> fuzz::seeds() {
    using base::Value;
    const Value values[] = {
        Value(base::ValueDict{{"object", base::ValueArray{"热门", 3, 2.5, true, Value::bytes("\x01\x02")}}}),
        Value(base::ValueArray{Value(base::ValueArray{Value(base::ValueDict{{"k", "v"}})})}),
        Value("text"),
        Value(int64_t{-1}),
    };
    std::vector<base::Bytes> out;
    for (const auto& v : values) {
        if (auto b = base::binaryPropertyList(v)) out.push_back(*b);
    }
    // Nesting just inside the depth bound and past it, in both forms, so runs start where it matters.
    for (int depth : {250, 300}) {
        Value nested("leaf");
        for (int i = 0; i < depth; ++i) nested = Value(base::ValueArray{nested});
        if (auto b = base::binaryPropertyList(nested)) out.push_back(*b);
        base::Bytes xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i) xml += i % 2 ? "<array>" : "<dict><key>k</key>";
        for (int i = depth - 1; i >= 0; --i) xml += i % 2 ? "</array>" : "</dict>";
        out.push_back(xml + "</plist>");
    }
    out.push_back(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>a</key><array>"
        "<string>x</string><integer>7</integer><real>1.5</real><true/><data>AAE=</data>"
        "<date>2026-03-15T02:00:00Z</date></array></dict></plist>");
    // Markup that is not structure, which the check must read as libplist does.
    out.push_back(
        "<?xml version='1.0'?><!DOCTYPE plist [ <!ENTITY a \"]></array>\"> <!-- <array> --> <?pi x?> ]>"
        "<plist version=\"1.0\"><array a='b' c=\"</\"><?pi <array> ?><!-- </array> "
        "--><string><![CDATA[</string>]]>"
        "</string><array/></array></plist>");
    return out;
}

namespace {

// Nodes of what libplist read, aborting past the depth the XML check allows: the check and libplist
// must agree on what is structure.
size_t nodesWithin(plist_t node, int depth) {
    if (depth > base::kPropertyListMaxDepth + 2) std::abort();
    size_t nodes = 1;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            nodes += nodesWithin(plist_array_get_item(node, i), depth + 1);
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (plist_t item = nullptr;; item = nullptr) {
            plist_dict_next_item(node, it, nullptr, &item);
            if (!item) break;
            nodes += 1 + nodesWithin(item, depth + 1);
        }
        free(it);
    }
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::Bytes bytes = fuzz::bytesOf(data, size);
    base::parsePropertyList(bytes);
    if (!bytes.empty() && !plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())) &&
        base::xmlPropertyListWithinBounds(bytes)) {
        plist_t root = nullptr;
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
        if (root && nodesWithin(root, 1) > base::kPropertyListMaxObjects) std::abort();
        if (root) plist_free(root);
    }
    return 0;
}
