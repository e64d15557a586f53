// The sample server's request handling, on a server of its own on 127.0.0.1. The first byte picks what
// the rest is:
//   0  an API call: a byte naming the operation, a byte asking for a login, then the call's message;
//      with a login, every copy of kTokenMark in the message is the sample member's token
//   1  a raw POST: the path up to the first newline, then the body as it comes
//   2  a GET: the path
//   3  a content file: a byte naming it, then its text, read with the packaged others
#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "fuzz/FuzzTarget.h"
#include "proto/Base.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/Income.pb.h"
#include "proto/User.pb.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleServer.h"
#include "tools/sample_server/SampleWorld.h"

namespace {

namespace fs = std::filesystem;

// As long as a token, so that putting the token in keeps every length of the message right.
constexpr const char* kTokenMark = "tokentokentokentokentokentokento";
// This uid is the member every seed's login info names.
constexpr int32_t kMemberUid = 10001;
// Seed i of the content-file mode carries file i of this list. The byte in readContent picks a
// file modulo the list's size.
const char* const kContentFiles[] = {"config.json",   "articles.json", "home.json",    "messages.json",
                                     "update.json",   "pages.json",    "hongbao.json", "income.json",
                                     "shopping.json", "members.json"};

// The seeds and the target both take paths in the order allOperations yields them, so an index
// byte written by a seed picks the same operation at run time.
std::vector<std::string> operationPaths() {
    std::vector<std::string> paths;
    for (const auto& [path, operation] : sample::allOperations()) paths.push_back(path);
    return paths;
}

// The request is wrapped the way the app sends it: the data goes inside a base envelope with fixed
// device fields, is scrambled, then base64-encoded. If scrambling fails, the body becomes the
// encoding of an empty string.
base::Bytes requestBody(const base::Bytes& data) {
    PBBaseParams envelope;
    envelope.set_deviceid("fuzz");
    envelope.set_version("1.0");
    envelope.set_os(1);
    envelope.set_timestamp(0);
    envelope.set_buildversion(1);
    envelope.set_data_p(data);
    return tvk::base64EncodedLines64(tvk::encodeRandBytes(envelope.SerializePartialAsString()).value_or(""));
}

// This undoes the request wrapping in reverse: strict base64, unscramble, parse. It returns
// nothing if there is no reply or any step fails.
std::optional<PBBaseResponse> answerOf(const httplib::Result& result) {
    if (!result) return std::nullopt;
    const auto scrambled = tvk::base64DecodeStrict(result->body);
    const auto plain = scrambled ? tvk::decodeRandBytes(*scrambled) : std::nullopt;
    PBBaseResponse response;
    if (!plain || !response.ParsePartialFromString(*plain)) return std::nullopt;
    return response;
}

// There is one instance per process, built on the first run. It holds the running server, a client
// for it, the operation paths, the sample member's token and a writable copy of the content
// folder.
struct Target {
    sample::SampleServer server{TOVIKA_SAMPLE_CONTENT_DIR};
    std::unique_ptr<httplib::Client> http;
    std::vector<std::string> paths = operationPaths();
    std::string token;
    fs::path content;

    // The constructor logs in as the sample account through the real wire format. It aborts if
    // there is no token or if the token's length differs from kTokenMark, because the token
    // substitution in call relies on equal lengths.
    Target() {
        server.start();
        http = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        httplib::Client& client = *http;
        PBUserLoginParams login;
        login.set_username("13800138000");
        login.set_password("tovika123");
        const auto answer =
            answerOf(client.Post("/user/login", requestBody(login.SerializePartialAsString()), "text/plain"));
        PBUserLoginResponse response;
        if (!answer || !response.ParsePartialFromString(answer->data_p())) std::abort();
        token = response.token();
        if (token.size() != std::strlen(kTokenMark)) std::abort();
        // Content files are copied under TOVIKA_HOME, so readContent rewrites the copy and never
        // the packaged files.
        content = fs::path(std::getenv("TOVIKA_HOME")) / "content";
        fs::copy(TOVIKA_SAMPLE_CONTENT_DIR, content);
    }

    // The first byte picks the operation and the low bit of the second asks for a login. Input
    // shorter than two bytes is ignored.
    void call(const base::Bytes& input) {
        if (input.size() < 2) return;
        const std::string& path = paths[static_cast<uint8_t>(input[0]) % paths.size()];
        base::Bytes message = input.substr(2);
        // The token and the mark are both 32 bytes, so a length-prefixed protobuf field that held
        // the mark stays valid. In the seed login, the token field's length byte of 32 still
        // matches after the real token goes in.
        if (input[1] & 1) {
            for (size_t at = message.find(kTokenMark); at != std::string::npos;
                 at = message.find(kTokenMark, at))
                message.replace(at, token.size(), token);
        }
        // The reply is not checked. The run exercises the server's request handling.
        http->Post("/" + path, requestBody(message), "text/plain");
    }

    // One content file is overwritten with the fuzzed text, and a world is built from the folder
    // so every file gets parsed. Exceptions count as rejected content. Restoring the packaged file
    // afterwards lets the next run start from a valid set.
    void readContent(const base::Bytes& input) {
        if (input.empty()) return;
        const char* name = kContentFiles[static_cast<uint8_t>(input[0]) % std::size(kContentFiles)];
        std::ofstream(content / name, std::ios::binary | std::ios::trunc) << input.substr(1);
        try {
            sample::SampleWorld world(content, "http://127.0.0.1:1/", 1773540000);
        } catch (const std::exception&) {
        }
        fs::copy_file(fs::path(TOVIKA_SAMPLE_CONTENT_DIR) / name, content / name,
                      fs::copy_options::overwrite_existing);
    }
};

// This is a function-local static, so the server starts and logs in only when the first run
// arrives.
Target& target() {
    static Target t;
    return t;
}

// The seed layout is mode byte 0 (an API call), the operation's index, the login flag, then the
// message. A path that is not found gives the index one past the last, which wraps to entry 0 at
// run time.
base::Bytes call(const std::string& path, bool login, const google::protobuf::MessageLite& message) {
    const auto paths = operationPaths();
    const auto at = std::find(paths.begin(), paths.end(), path) - paths.begin();
    return base::Bytes{'\0', static_cast<char>(at), static_cast<char>(login)} +
           message.SerializePartialAsString();
}

}  // namespace

// The seeds cover each of the four modes, starting from inputs the server accepts.
std::vector<base::Bytes> fuzz::seeds() {
    PBUserTokenParams login;
    login.set_uid(kMemberUid);
    login.set_token(kTokenMark);
    std::vector<base::Bytes> seeds;
    // Every operation, with the login as its whole request and as field 1 of a larger one.
    PBApplyCashParams withLogin;
    *withLogin.mutable_logininfo() = login;
    // Each operation gets two seeds: one where the login is the whole request, and one where it
    // sits inside a larger message.
    for (const auto& path : operationPaths()) {
        seeds.push_back(call(path, true, login));
        seeds.push_back(call(path, true, withLogin));
    }
    PBGetHongBaoReceiveInfosParams receivers;
    receivers.set_idx(1000);
    receivers.set_page(2);
    receivers.set_size(3);
    seeds.push_back(call("hongBao/getReceiveInfoList", false, receivers));
    PBApplyCashParams cash = withLogin;
    cash.set_money(1.5f);
    cash.set_cashtype(1);
    cash.set_alipayname("林小悦");
    cash.set_alipayaccount("xiaoyue@example.com");
    seeds.push_back(call("income/applyCash", true, cash));
    PBUserGetVerifyCodeParams code;
    code.set_phone("13600136000");
    code.set_codetype(1);
    seeds.push_back(call("user/getVerifyCode", false, code));
    // Mode 1, a raw POST, with a body that is not an envelope at all.
    seeds.push_back(base::Bytes(1, '\1') + "global/getConfig\nnot an envelope");
    // Mode 2 GETs for pages, short links, images and a missing upload.
    for (const char* path : {"/article/101.html", "/page/about.html", "/s/101-10001",
                             "/images/cover/101-1.png", "/uploads/none.jpg"}) {
        seeds.push_back(base::Bytes(1, '\2') + path);
    }
    // Mode 3 starts from the packaged text of each content file, so mutations begin with files
    // that parse.
    for (size_t i = 0; i < std::size(kContentFiles); ++i) {
        std::ifstream file(fs::path(TOVIKA_SAMPLE_CONTENT_DIR) / kContentFiles[i], std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        seeds.push_back(base::Bytes{'\3', static_cast<char>(i)} + text.str());
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const base::Bytes input = fuzz::bytesOf(data + 1, size - 1);
    Target& t = target();
    // Taking the first byte modulo 4 picks the mode, so any byte value lands in some case.
    switch (data[0] % 4) {
        case 0:
            t.call(input);
            break;
        case 1: {
            const size_t end = input.find('\n');
            const std::string path = input.substr(0, end);
            // Without a newline, the whole input is the path and the body is empty.
            t.http->Post("/" + path, end == std::string::npos ? "" : input.substr(end + 1), "text/plain");
            break;
        }
        case 2:
            // A leading slash is added when the path lacks one, so every GET asks for an absolute
            // path.
            t.http->Get(input.empty() || input[0] != '/' ? "/" + input : input);
            break;
        default:
            t.readContent(input);
    }
    return 0;
}
