// Splitting the browser's answer stream into its messages, however the reads cut it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/web/MessageReader.h"
#include "tests/support/ChildProcess.h"

namespace {

using web::MessageReader;

struct Read {
    std::vector<std::string> messages;
    std::vector<std::string> dropped;
};

// Feeds the stream in reads of `step` bytes (all at once when 0).
Read readAll(MessageReader& reader, std::string_view stream, size_t step) {
    Read read;
    const auto message = [&](std::string m) { read.messages.push_back(std::move(m)); };
    const auto dropped = [&](std::string_view head) { read.dropped.emplace_back(head); };
    if (step == 0) step = stream.size();
    for (size_t at = 0; at < stream.size(); at += step)
        reader.feed(stream.substr(at, step), message, dropped);
    return read;
}

std::string stream(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) text += m + '\0';
    return text;
}

// A message at the bound is read; one past it is dropped with its head and the next one is read, however
// the reads cut the stream.
TEST(MessageReaderTest, AMessagePastTheBoundIsDroppedAndTheNextRead) {
    // Above the head kept of a dropped message, as the real bound is.
    const size_t bound = MessageReader::kHeadBytes + 16;
    const std::string atBound(bound, 'a');
    const std::string past =
        R"({"id":12,"result":"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"})";
    const std::string text = stream({"first", atBound, past, "", "after", past, past, "last"});
    for (size_t step : {size_t{0}, size_t{1}, size_t{3}, bound, bound + 1, size_t{200}}) {
        SCOPED_TRACE("reads of " + std::to_string(step));
        MessageReader reader(bound);
        const Read read = readAll(reader, text, step);
        EXPECT_EQ(read.messages, (std::vector<std::string>{"first", atBound, "", "after", "last"}));
        EXPECT_EQ(read.dropped, (std::vector<std::string>(3, past.substr(0, MessageReader::kHeadBytes))));
    }
    // A message not yet ended waits for its end.
    MessageReader reader(bound);
    EXPECT_TRUE(readAll(reader, "unended", 0).messages.empty());
    EXPECT_EQ(readAll(reader, std::string("\0", 1), 0).messages, (std::vector<std::string>{"unended"}));
}

// The largest answer the app asks for passes, and one byte more is dropped.
TEST(MessageReaderTest, TheBoundAdmitsTheLargestPictureOfThePage) {
    const std::string prefix = R"({"id":7,"result":{"data":")";
    const std::string suffix = R"("}})";
    // A 1242 x 2688 PNG whose pixels do not compress, in Base64.
    const size_t picture = (1242 * 2688 * 4 + 2688) * 4 / 3;
    ASSERT_LT(prefix.size() + picture + suffix.size(), MessageReader::kMessageBound);

    const std::string atBound =
        prefix + std::string(MessageReader::kMessageBound - prefix.size() - suffix.size(), 'A') + suffix;
    MessageReader reader;
    Read read = readAll(reader, stream({atBound, atBound + " ", "{}"}), 65536);
    ASSERT_EQ(read.messages.size(), 2u);
    EXPECT_EQ(read.messages[0].size(), MessageReader::kMessageBound);
    EXPECT_EQ(read.messages[1], "{}");
    EXPECT_EQ(read.dropped, (std::vector<std::string>{atBound.substr(0, MessageReader::kHeadBytes)}));
}

// A source that never ends its message, however much it sends, holds no more than the bound: the message
// is dropped with its head once it ends, and the next one is read.
TEST(MessageReaderTest, AnEndlessMessageHoldsNoMoreThanTheBound) {
    constexpr size_t kSent = 8 * MessageReader::kMessageBound;
    const auto end = testsupport::runInChild(
        [] {
            MessageReader reader;
            std::vector<std::string> messages, dropped;
            const auto message = [&](std::string m) { messages.push_back(std::move(m)); };
            const auto drop = [&](std::string_view head) { dropped.emplace_back(head); };
            // In the pipe's reads, without an end.
            const std::string head = R"({"id":3,"result":{"value":")";
            const std::string chunk = head + std::string(65536 - head.size(), 'x');
            reader.feed(chunk, message, drop);
            for (size_t sent = chunk.size(); sent < kSent; sent += chunk.size() - head.size())
                reader.feed(std::string_view(chunk).substr(head.size()), message, drop);
            reader.feed(std::string_view("\0next\0", 6), message, drop);
            if (messages != std::vector<std::string>{"next"} ||
                dropped != std::vector<std::string>{chunk.substr(0, MessageReader::kHeadBytes)})
                _exit(4);
        },
        // Every buffer a message within the bound grows through, held together: well below what was sent.
        1 << 20, 3 * long{MessageReader::kMessageBound});
    EXPECT_TRUE(end.exitedCleanly()) << "exit " << end.exitCode
                                     << " (2: memory grew past the bound, 4: misread), signal " << end.signal;
}

// Each byte is looked at once: a large message read a byte at a time costs its size, not its square.
TEST(MessageReaderTest, AMessageReadAByteAtATimeIsReadOnce) {
    const std::string large(std::size_t{4} << 20, 'x');
    MessageReader reader;
    const Read read = readAll(reader, stream({large, "next"}), 1);
    ASSERT_EQ(read.messages.size(), 2u);
    EXPECT_EQ(read.messages[0], large);
    EXPECT_EQ(read.messages[1], "next");
}

}  // namespace
