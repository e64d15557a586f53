/*
 * Runs the sample API over a loopback HTTP server: the constructor sets limits, binds the port,
 * then builds the world from the bound base address and registers the routes. POST requests are
 * decoded from envelopes and dispatched by path to an entry of the operation table, which the
 * world runs; GET routes serve article and content pages, share redirects, drawn pictures and
 * uploaded files. Handlers that touch the world take mutex_, so those calls reach the world one at
 * a time; the picture route does not take it. start runs the accept loop on a thread of its own
 * and stop ends and joins it.
 */
#include "tools/sample_server/SampleServer.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "tools/loopback_http/GuardedServer.h"
#include "tools/loopback_http/LoopbackListen.h"
#include "tools/sample_server/SampleImages.h"
#include "tools/sample_server/SamplePages.h"
#include "tools/sample_server/SampleWorld.h"
#include "tools/server_envelope/ServerEnvelope.h"

namespace sample {
namespace {

// Envelopes go out as plain text, whatever the operation.
constexpr const char* kEnvelopeType = "text/plain";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
// Avatar and identity-card photos are the largest requests.
constexpr size_t kLargestRequest = 16 * 1024 * 1024;

// Seconds since the Unix epoch, narrowed to 32 bits, handed to the world as its start time.
int32_t currentTime() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// The HTTP status is set apart from answer.code: operation failures still go out with 200, and
// only routing and decoding errors use 404 or 400.
void sendEnvelope(httplib::Response& response, int status, const Answer& answer) {
    response.status = status;
    response.set_content(serverenvelope::responseBody(answer.code, answer.message, answer.data),
                         kEnvelopeType);
}

}  // namespace

SampleServer::SampleServer(const std::filesystem::path& contentDir, int port,
                           const std::filesystem::path& database, std::chrono::milliseconds requestTimeout)
    // A browser loads a page's pictures at once.
    : http_(std::make_unique<loopback::GuardedServer>(16)), operations_(allOperations()) {
    // The library applies this cap to the payload; the POST handler's reader checks the same bound
    // again.
    http_->set_payload_max_length(kLargestRequest);
    http_->set_read_timeout(requestTimeout);
    http_->set_write_timeout(requestTimeout);
    // Binding comes before the world is made because the world builds its addresses from
    // baseUrl(), which needs port_; a result of zero or less means binding failed.
    port_ = loopback::listen(*http_, port);
    if (port_ <= 0) throw PortUnavailable("cannot listen on 127.0.0.1:" + std::to_string(port));
    // currentTime() fixes the world's start, from which content times are counted back, while the
    // empty Clock leaves now() on the system clock.
    world_ =
        std::make_unique<SampleWorld>(contentDir, baseUrl(), currentTime(), SampleWorld::Clock{}, database);
    // Routes are registered only after world_ exists, since the handlers dereference it.
    route();
}

// Joining here ends the serving thread before http_ and world_ are destroyed; the handlers capture
// this.
SampleServer::~SampleServer() { stop(); }

std::string SampleServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

// A start while the serving thread is still joinable does nothing.
void SampleServer::start() {
    if (serving_.joinable()) return;
    // listen_after_bind runs the accept loop on the socket bound in the constructor.
    serving_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop before the loop runs would be missed and the loop would never end.
    while (!http_->is_running()) std::this_thread::yield();
}

// After a first stop the thread is already joined, so a later call only asks the server to stop
// again.
void SampleServer::stop() {
    http_->stop();
    if (serving_.joinable()) serving_.join();
}

// Locked because API calls on the serving thread change the world's verify codes.
std::optional<std::string> SampleServer::verifyCodeFor(const std::string& phone) {
    std::lock_guard lock(mutex_);
    const auto code = world_->verifyCode(phone);
    if (!code) return std::nullopt;
    return code->code;
}

void SampleServer::route() {
    // The body is read here: the library caps form-encoded bodies, the type a bare POST gets, at a few
    // kilobytes.
    http_->Post("/(.+)", [this](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
        base::Bytes body;
        // Returning false ends the read, so appending stops once the body exceeds kLargestRequest.
        reader([&](const char* data, size_t length) {
            body.append(data, length);
            return body.size() <= kLargestRequest;
        });
        // The path without its leading slash is the key, e.g. POST /user/login looks up
        // "user/login".
        const std::string path = request.matches[1];
        auto operation = operations_.find(path);
        // Unknown operations are answered with 404 and code 0 before the body is decoded.
        if (operation == operations_.end()) return sendEnvelope(response, 404, fail(0, "接口不存在"));
        const auto envelope = serverenvelope::decodeRequestBody(body);
        if (!envelope) return sendEnvelope(response, 400, fail(0, "请求格式错误"));
        // The lock covers running and logging, so log lines come out in the order calls were
        // answered.
        std::lock_guard lock(mutex_);
        const Answer answer = world_->run(operation->second, envelope->data_p());
        // One line per call, in the order the calls were answered, for people and end-to-end tests.
        std::cerr << "call " << path << " -> " << answer.code << std::endl;
        sendEnvelope(response, 200, answer);
    });
    http_->Get(R"(/article/(\d{1,9})\.html)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard lock(mutex_);
                   // The pattern admits at most nine digits, so stoi cannot go past the range of
                   // int.
                   const auto page = articlePage(*world_, std::stoi(request.matches[1]));
                   if (!page) return void(response.status = 404);
                   response.set_content(*page, kHtmlType);
               });
    http_->Get(R"(/page/([\w-]+)\.html)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard lock(mutex_);
                   const auto page = contentPage(*world_, request.matches[1]);
                   if (!page) return void(response.status = 404);
                   response.set_content(*page, kHtmlType);
               });
    // A short share link leads to the article page, carrying who shared it.
    http_->Get(R"(/s/(\d+)(?:-(\d+))?)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // /s/42-7 redirects to <base>article/42.html?uid=7, while /s/42 carries no uid.
                   std::string target = baseUrl() + "article/" + request.matches[1].str() + ".html";
                   if (request.matches[2].matched) target += "?uid=" + request.matches[2].str();
                   response.set_redirect(target);
               });
    http_->Get(R"(/images/(\w+)/([\w-]+)\.png)",
               [](const httplib::Request& request, httplib::Response& response) {
                   // The first group picks the kind, the second the name; samplePicture gives
                   // nothing for an unknown kind, which becomes 404.
                   const auto png = samplePicture(request.matches[1], request.matches[2]);
                   if (!png) return void(response.status = 404);
                   // The picture for one address is always the same, so clients may keep it for a
                   // day.
                   response.set_header("Cache-Control", "max-age=86400");
                   response.set_content(*png, "image/png");
               });
    http_->Get(R"(/uploads/([\w.-]+))", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        const auto upload = world_->upload(request.matches[1]);
        if (!upload) return void(response.status = 404);
        // An upload starting with the PNG signature goes out as PNG; anything else is labelled
        // JPEG.
        const bool png = upload->compare(0, 4, "\x89PNG") == 0;
        response.set_content(*upload, png ? "image/png" : "image/jpeg");
    });
}

}  // namespace sample
