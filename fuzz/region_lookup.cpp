// The region lookups: keys as a member record or a server answer gives them (names, ids, numbers in
// text), followed down the package's region tree, and the region picker started at them. Keys are
// separated by new lines; a key of "#" and eight bytes is an integer, "." and eight bytes a real.
#include <cstring>

#include "accounts/AreaManager.h"
#include "accounts/AreaPickView.h"
#include "fuzz/FuzzTarget.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"

namespace {

base::Value keyOf(const std::string& piece) {
    if (piece.size() == 9 && (piece[0] == '#' || piece[0] == '.')) {
        if (piece[0] == '#') {
            int64_t number = 0;
            std::memcpy(&number, piece.data() + 1, sizeof number);
            return base::Value(number);
        }
        double number = 0;
        std::memcpy(&number, piece.data() + 1, sizeof number);
        return base::Value(number);
    }
    return base::Value(piece);
}

std::string integerKey(int64_t number) { return "#" + std::string(reinterpret_cast<const char*>(&number), 8); }

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    return {
        "\x03广东\n广州\n天河",
        "\x02" + integerKey(1) + "\n" + integerKey(2),
        "\x01 110000北京",
        "\x03北京\n+12\n\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<base::Value> keys;
    const std::string text = fuzz::bytesOf(data + 1, size - 1);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        keys.push_back(keyOf(text.substr(start, end - start)));
        start = end + 1;
    }
    tvk::AreaManager::areaStringWithAreaIds(keys);

    auto picker = std::make_shared<tvk::AreaPickView>(gfx::Rect{0, 0, 375, 667});
    picker->build();
    picker->setComponentCount(data[0] % 4);
    picker->setInitialSelections(keys);
    for (int component = 0; component < 4; ++component) {
        auto& view = *picker->pickerView();
        const int rows = picker->numberOfRowsInComponent(view, component);
        picker->titleForRow(view, rows - 1, component);
        picker->titleForRow(view, data[0], component);
    }
    picker->didSelectRow(*picker->pickerView(), data[0] % 40, data[0] % 3);
    picker->doneButtonTouched();
    // The picker's way out ends, so that nothing of this run stays behind.
    base::RunLoop::main().runFor(1);
    base::testing::resetAll();
    return 0;
}
