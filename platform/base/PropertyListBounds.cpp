/*
 * Checks a binary property list's structure by hand before any parser sees it. run() validates the
 * trailer and the offset table's extent, then walk() follows references from the top object with a
 * stack of its own, rejecting references outside the object table, cycles, and trees whose nesting
 * or expanded object count exceed the limits.
 */
#include "platform/base/PropertyListBounds.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace base {
namespace {

constexpr size_t kTrailerSize = 32;

std::optional<uint64_t> bigEndian(std::string_view data, size_t at, size_t width) {
    // Comparing the remaining size with the width, rather than adding at and width, cannot
    // overflow; bytes 0x01 0x02 at width 2 give 258.
    if (width == 0 || width > 8 || at > data.size() || data.size() - at < width) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | static_cast<uint8_t>(data[at + i]);
    return v;
}

// The references of one object: where they start and how many; none for anything but a container.
struct References {
    size_t at = 0;
    uint64_t count = 0;
};

class BinaryWalk {
  public:
    explicit BinaryWalk(std::string_view data) : data_(data) {}

    bool run() {
        // Bytes 6 and 7 of the trailer give the offset and reference widths; bytes 8, 16 and 24
        // start the object count, top object and table offset.
        if (data_.size() < 8 + kTrailerSize || data_.substr(0, 6) != "bplist") return false;
        const size_t trailer = data_.size() - kTrailerSize;
        offsetSize_ = static_cast<uint8_t>(data_[trailer + 6]);
        refSize_ = static_cast<uint8_t>(data_[trailer + 7]);
        auto objects = bigEndian(data_, trailer + 8, 8);
        auto top = bigEndian(data_, trailer + 16, 8);
        auto table = bigEndian(data_, trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (!objects || !top || !table || *objects == 0 || *top >= *objects || *table > trailer) return false;
        // Dividing instead of multiplying keeps the check from overflowing: with 40 bytes between
        // table and trailer and 2-byte offsets, at most 20 objects fit.
        if (*objects > (trailer - *table) / offsetSize_) return false;
        objects_ = *objects;
        table_ = static_cast<size_t>(*table);
        return walk(*top);
    }

  private:
    struct Measure {
        int depth = 0;
        size_t count = 0;
    };
    enum class State : uint8_t { Unseen, Open, Done };
    struct Frame {
        uint64_t object;
        References refs;
        uint64_t next = 0;
        Measure measure;
    };

    std::optional<References> referencesOf(uint64_t object) const {
        auto offset = bigEndian(data_, table_ + object * offsetSize_, offsetSize_);
        if (!offset || *offset >= table_) return std::nullopt;
        size_t at = static_cast<size_t>(*offset);
        const uint8_t marker = static_cast<uint8_t>(data_[at++]);
        const uint8_t kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return References{};
        uint64_t count = marker & 0x0F;
        // A low nibble of 0xF means the count follows as an integer object whose low nibble gives
        // its width as a power of two, so 0x11 means 2 bytes.
        if (count == 0x0F) {
            if (at >= table_) return std::nullopt;
            const uint8_t intMarker = static_cast<uint8_t>(data_[at++]);
            if (intMarker >> 4 != 0x1) return std::nullopt;
            auto n = bigEndian(data_, at, size_t{1} << (intMarker & 0x0F));
            if (!n) return std::nullopt;
            at += size_t{1} << (intMarker & 0x0F);
            count = *n;
        }
        if (kind == 0xD) {
            if (count > UINT64_MAX / 2) return std::nullopt;
            // Objects of kind 0xD carry two references per counted entry.
            count *= 2;
        }
        if (at > table_ || count > (table_ - at) / refSize_) return std::nullopt;
        return References{at, count};
    }

    // Depth-first over the object graph with a stack of its own; each object is measured once.
    bool walk(uint64_t top) {
        std::vector<State> state(objects_, State::Unseen);
        std::vector<Measure> measured(objects_);
        std::vector<Frame> stack;
        auto open = [&](uint64_t object) {
            auto refs = referencesOf(object);
            if (!refs) return false;
            state[object] = State::Open;
            // A new frame measures only its own object, depth 1 and count 1; the stack size is the
            // current nesting depth.
            stack.push_back({object, *refs, 0, {1, 1}});
            return static_cast<int>(stack.size()) <= kPropertyListMaxDepth;
        };
        if (!open(top)) return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.refs.count) {
                state[frame.object] = State::Done;
                measured[frame.object] = frame.measure;
                const Measure done = frame.measure;
                stack.pop_back();
                if (stack.empty()) break;
                if (!add(stack.back().measure, done)) return false;
                continue;
            }
            auto child = bigEndian(data_, frame.refs.at + frame.next * refSize_, refSize_);
            // The index advances before open() may push a frame, because the push can reallocate
            // the stack and leave frame dangling; each turn takes stack.back() afresh.
            ++frame.next;
            if (!child || *child >= objects_) return false;
            switch (state[*child]) {
                case State::Open:
                    return false;  // a cycle
                case State::Done:
                    // A finished object is not walked again, but its whole count is added for
                    // every reference, so the total bounds the tree with shared objects expanded.
                    if (!add(frame.measure, measured[*child])) return false;
                    break;
                case State::Unseen:
                    if (!open(*child)) return false;
                    break;
            }
        }
        return true;
    }

    static bool add(Measure& parent, const Measure& child) {
        // For a parent at {1, 1} and a child at {2, 3}, the parent becomes {3, 4}.
        parent.depth = std::max(parent.depth, child.depth + 1);
        parent.count += child.count;
        return parent.depth <= kPropertyListMaxDepth && parent.count <= kPropertyListMaxObjects;
    }

    std::string_view data_;
    uint8_t offsetSize_ = 0;
    uint8_t refSize_ = 0;
    uint64_t objects_ = 0;
    size_t table_ = 0;
};

}  // namespace

bool binaryPropertyListWithinBounds(std::string_view data) { return BinaryWalk(data).run(); }

}  // namespace base
