// Property lists: stored resources and settings, in XML or binary form.
#include "fuzz/FuzzTarget.h"
#include "platform/base/PropertyList.h"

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
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base::parsePropertyList(fuzz::bytesOf(data, size));
    return 0;
}
