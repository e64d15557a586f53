// Answer bodies of the API server, read by the API connection: Base64, unscrambling, the envelope,
// the error codes (a rejected token posts a notification).
#include "core/net/TVKConnection.h"
#include "fuzz/AnswerServer.h"
#include "fuzz/FuzzTarget.h"

std::vector<base::Bytes> fuzz::seeds() {
    return {
        fuzz::envelopeBody(1, "", "\x08\x01"),
        fuzz::envelopeBody(0, "失败了", ""),
        fuzz::envelopeBody(-4001, "", ""),
        fuzz::envelopeBody(2, "好", std::string(300, 'x')),
        "not base64",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::AnswerServer server;
    server.setBody(fuzz::bytesOf(data, size));
    auto connection = std::make_shared<tvk::TVKConnection>();
    bool done = false;
    connection->startConnectionWithURL(server.url("fuzz/answer"), base::Bytes("request"),
                                       [&done](const auto&, const auto&) { done = true; });
    fuzz::runUntil(done);
    return 0;
}
