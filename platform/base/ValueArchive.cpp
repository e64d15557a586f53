/*
 * Turns a Value tree into a byte archive and back. archiveValue writes the magic prefix and hands
 * the root to write, which emits one tag byte per value followed by its payload and recurses into
 * arrays and dictionaries. unarchiveValue checks the prefix, limits a CodedInputStream to the
 * remaining bytes and lets read rebuild the tree. Integers are zigzag varints, doubles their raw
 * 64 bits little-endian, and text, bytes and message bodies a varint length then the bytes.
 * Containers are a varint count then their elements. Reading refuses nesting deeper than
 * kMaxDepth, unknown tags and trailing bytes.
 */
#include "platform/base/ValueArchive.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <bit>
#include <climits>

namespace base {
namespace {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

// Written before every archive and compared on reading; bytes that do not start with it are
// rejected.
constexpr char kMagic[] = {'V', 'A', 'L', '1'};
// Deeper nesting than this is taken for a damaged file rather than risk the stack.
constexpr int kMaxDepth = 64;

// One byte goes ahead of each value's payload; false and true carry their value in the tag and
// have no payload, and the two key tags appear only before dictionary keys. These numbers are the
// stored format, so changing one makes existing archives unreadable.
enum Tag : uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt = 3,
    kDouble = 4,
    kText = 5,
    kBytes = 6,
    kArray = 7,
    kDict = 8,
    kMessage = 9,
    kIntKey = 10,
    kTextKey = 11,
};

// Maps signed to unsigned so small magnitudes make short varints: 0→0, −1→1, 1→2, −2→3; unZigZag
// reverses it, so unZigZag(3) is −2.
uint64_t zigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

void writeTag(CodedOutputStream& out, Tag tag) {
    uint8_t byte = tag;
    out.WriteRaw(&byte, 1);
}

void writeString(CodedOutputStream& out, const std::string& s) {
    out.WriteVarint64(s.size());
    out.WriteString(s);
}

// Returns false when something cannot be stored: an Error anywhere in the tree, a null message or
// a message that fails to serialize. The output may then hold part of a value, which archiveValue
// discards.
bool write(CodedOutputStream& out, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            writeTag(out, kNull);
            return true;
        case Value::Kind::Bool:
            writeTag(out, *v.boolValue() ? kTrue : kFalse);
            return true;
        case Value::Kind::Int:
            writeTag(out, kInt);
            out.WriteVarint64(zigZag(*v.intValue()));
            return true;
        case Value::Kind::Double:
            writeTag(out, kDouble);
            out.WriteLittleEndian64(std::bit_cast<uint64_t>(*v.numberValue()));
            return true;
        case Value::Kind::Text:
            writeTag(out, kText);
            writeString(out, *v.text());
            return true;
        case Value::Kind::Bytes:
            writeTag(out, kBytes);
            writeString(out, *v.bytesValue());
            return true;
        case Value::Kind::Array:
            writeTag(out, kArray);
            out.WriteVarint64(v.array()->size());
            for (const Value& item : *v.array()) {
                if (!write(out, item)) return false;
            }
            return true;
        case Value::Kind::Dict:
            writeTag(out, kDict);
            out.WriteVarint64(v.dict()->size());
            for (const auto& [key, item] : *v.dict()) {
                // Each key gets its own tag so integer and text keys stay apart; keys are written
                // in the map's order.
                if (const int64_t* i = std::get_if<int64_t>(&key)) {
                    writeTag(out, kIntKey);
                    out.WriteVarint64(zigZag(*i));
                } else {
                    writeTag(out, kTextKey);
                    writeString(out, std::get<std::string>(key));
                }
                if (!write(out, item)) return false;
            }
            return true;
        case Value::Kind::Message: {
            MessagePtr message = v.message();
            if (!message) return false;
            std::string data;
            // Partial serialization allows unset required fields, and readMessage parses partially
            // to match. The type's full name is written before the body so reading can find the
            // generated type.
            if (!message->SerializePartialToString(&data)) return false;
            writeTag(out, kMessage);
            writeString(out, message->GetDescriptor()->full_name());
            writeString(out, data);
            return true;
        }
        case Value::Kind::Error:
            return false;
    }
    return false;
}

bool readString(CodedInputStream& in, std::string& s) {
    uint64_t size = 0;
    // The length is checked against the bytes left before it is narrowed to int, so a damaged huge
    // length fails here instead of wrapping.
    if (!in.ReadVarint64(&size) || size > static_cast<uint64_t>(in.BytesUntilLimit())) return false;
    return in.ReadString(&s, static_cast<int>(size));
}

bool readInt(CodedInputStream& in, int64_t& value) {
    uint64_t raw = 0;
    if (!in.ReadVarint64(&raw)) return false;
    value = unZigZag(raw);
    return true;
}

// Every element takes at least one byte, so a count beyond what is left is damage.
bool readCount(CodedInputStream& in, uint64_t& count) {
    // This bound also keeps array.reserve in read from asking for memory that a damaged count
    // names.
    return in.ReadVarint64(&count) && count <= static_cast<uint64_t>(in.BytesUntilLimit());
}

std::optional<Value> readMessage(CodedInputStream& in) {
    std::string typeName, data;
    if (!readString(in, typeName) || !readString(in, data)) return std::nullopt;
    const google::protobuf::Descriptor* descriptor =
        google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    // Only types compiled into this program are in the generated pool; any other name fails the
    // whole read.
    if (!descriptor) return std::nullopt;
    const google::protobuf::Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
    if (!prototype) return std::nullopt;
    // A fresh, empty instance of the same generated type, owned by the shared pointer.
    std::shared_ptr<google::protobuf::Message> message(prototype->New());
    if (!message->ParsePartialFromString(data)) return std::nullopt;
    return Value(MessagePtr(std::move(message)));
}

std::optional<Value> read(CodedInputStream& in, int depth) {
    // The root is read at depth 0 and each array element or dictionary value one deeper, so
    // containers may nest 64 levels below the root.
    if (depth > kMaxDepth) return std::nullopt;
    uint8_t tag = 0;
    if (!in.ReadRaw(&tag, 1)) return std::nullopt;
    switch (tag) {
        case kNull: return Value();
        case kFalse: return Value(false);
        case kTrue: return Value(true);
        case kInt: {
            int64_t i = 0;
            if (!readInt(in, i)) return std::nullopt;
            return Value(i);
        }
        case kDouble: {
            uint64_t bits = 0;
            if (!in.ReadLittleEndian64(&bits)) return std::nullopt;
            return Value(std::bit_cast<double>(bits));
        }
        case kText:
        case kBytes: {
            std::string s;
            if (!readString(in, s)) return std::nullopt;
            // Text and bytes share one encoding; only the tag decides which kind comes back.
            return tag == kText ? Value(std::move(s)) : Value::bytes(std::move(s));
        }
        case kArray: {
            uint64_t count = 0;
            if (!readCount(in, count)) return std::nullopt;
            ValueArray array;
            array.reserve(count);
            for (uint64_t i = 0; i < count; ++i) {
                auto item = read(in, depth + 1);
                if (!item) return std::nullopt;
                array.push_back(std::move(*item));
            }
            return Value(std::move(array));
        }
        case kDict: {
            uint64_t count = 0;
            if (!readCount(in, count)) return std::nullopt;
            ValueDict dict;
            for (uint64_t i = 0; i < count; ++i) {
                uint8_t keyTag = 0;
                if (!in.ReadRaw(&keyTag, 1)) return std::nullopt;
                ValueKey key;
                if (keyTag == kIntKey) {
                    int64_t k = 0;
                    if (!readInt(in, k)) return std::nullopt;
                    key = k;
                } else if (keyTag == kTextKey) {
                    std::string k;
                    if (!readString(in, k)) return std::nullopt;
                    key = std::move(k);
                } else {
                    // Any key tag other than the two key tags is treated as damage.
                    return std::nullopt;
                }
                auto item = read(in, depth + 1);
                if (!item) return std::nullopt;
                // A repeated key keeps the later value, though the count still included both.
                dict[std::move(key)] = std::move(*item);
            }
            return Value(std::move(dict));
        }
        case kMessage: return readMessage(in);
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Bytes> archiveValue(const Value& value) {
    Bytes archive;
    {
        // The streams live in their own block so they are destroyed before archive is returned,
        // which flushes buffered bytes into the string and cuts it to what was written.
        google::protobuf::io::StringOutputStream stream(&archive);
        CodedOutputStream out(&stream);
        out.WriteRaw(kMagic, sizeof kMagic);
        if (!write(out, value)) return std::nullopt;
    }
    return archive;
}

std::optional<Value> unarchiveValue(const Bytes& archive) {
    // The INT_MAX cap is needed because CodedInputStream takes an int length.
    if (archive.size() < sizeof kMagic || archive.size() > static_cast<size_t>(INT_MAX) ||
        archive.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    const int size = static_cast<int>(archive.size() - sizeof kMagic);
    CodedInputStream in(reinterpret_cast<const uint8_t*>(archive.data()) + sizeof kMagic, size);
    // With this limit, BytesUntilLimit gives the bytes still unread, which readString, readCount
    // and the trailing-byte check all rely on.
    in.PushLimit(size);
    auto value = read(in, 0);
    // Trailing bytes mean the file is not what was written.
    if (!value || in.BytesUntilLimit() != 0) return std::nullopt;
    return value;
}

}  // namespace base
