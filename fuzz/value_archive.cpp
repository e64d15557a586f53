// Stored archives: values the caches and the keychain read back from files.
#include "fuzz/FuzzTarget.h"
#include "platform/base/ValueArchive.h"
#include "proto/User.pb.h"

// The seeds archive four values covering string and integer keys, raw bytes, a protobuf message, a
// null and nested arrays. Any value that fails to archive is left out.
std::vector<base::Bytes> fuzz::seeds() {
    using base::Value;
    auto user = std::make_shared<PBUser>();
    user->set_uid(42);
    user->set_nickname("读者");
    const Value values[] = {
        Value(base::ValueDict{{"name", "x"}, {"ids", base::ValueArray{1, 2.5, false}}}),
        Value(base::ValueDict{{7, "seven"}, {-1, Value::bytes(std::string("\0\xFF", 2))}}),
        Value(base::MessagePtr(user)),
        Value(base::ValueArray{Value(), Value(true), Value("文字")}),
    };
    std::vector<base::Bytes> out;
    for (const auto& v : values) {
        if (auto b = base::archiveValue(v)) out.push_back(*b);
    }
    return out;
}

// The input is read straight back as an archive and the result is discarded, so the run only
// exercises the reading.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base::unarchiveValue(fuzz::bytesOf(data, size));
    return 0;
}
