// The browser engine's messages: answers and events as they come from the DevTools pipe, each ended
// by a NUL byte, read by the browser front and by a page's engine.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"
#include "platform/base/RunLoop.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/ChromiumEngine.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/ScriptValue.h"

std::vector<base::Bytes> fuzz::seeds() {
    using namespace std::string_literals;
    return {
        R"({"method":"Page.frameNavigated","params":{"frame":{"id":"","url":"http://127.0.0.1/a","urlFragment":"#b"}}})"s,
        R"({"method":"Fetch.requestPaused","params":{"requestId":"r1","frameId":"","request":{"url":"file:///etc/passwd"}}})"s +
            '\0' + R"({"method":"Page.loadEventFired","params":{"timestamp":1}})"s,
        R"({"method":"Page.navigatedWithinDocument","params":{"frameId":"","url":"http://127.0.0.1/#x"}})"s,
        R"({"id":1,"result":{"entries":[{"id":3,"url":"about:blank"}],"currentIndex":0}})"s,
        R"({"id":2,"error":{"code":-32000,"message":"No target"}})"s,
        R"({"method":"Runtime.evaluate","params":{"result":{"type":"object","value":{"a":[1,2.5,"x",null,true]}}}})"s,
        R"({"method":"Inspector.detached","params":{"reason":"target_closed"}})"s,
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A page's engine that is never attached to a browser: what it sends back fails, later.
    web::ChromiumEngine engine;
    auto& browser = web::ChromiumBrowser::shared();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\0'), rest.size());
        const std::string text(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        browser.dispatch(text);
        const auto message = nlohmann::json::parse(text, nullptr, false);
        if (message.is_discarded()) continue;
        web::valueFromJson(message);
        const std::string method = web::textOf(web::member(message, "method"));
        if (!method.empty()) engine.handleEvent(method, web::member(message, "params"));
    }
    base::RunLoop::main().runUntilIdle();
    return 0;
}
