#include "fuzz/AnswerServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "platform/base/RunLoop.h"
#include "proto/Base.pb.h"

namespace fuzz {

AnswerServer::AnswerServer() : server_(std::make_unique<httplib::Server>()) {
    auto answer = [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        response.set_content(body_, "text/plain");
    };
    // Headers and body go out in two writes: without this the client waits out a delayed ACK.
    server_->set_tcp_nodelay(true);
    server_->Post(".*", answer);
    server_->Get(".*", answer);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Without a port there is nothing for the client to talk to, so the process stops at once.
    if (port_ <= 0) std::abort();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
    ::setenv("TOVIKA_API_BASE_URL", url("").c_str(), 1);
}

AnswerServer::~AnswerServer() {
    server_->stop();
    thread_.join();
}

// Holding the lock means a request in flight sends either the old body or the new one, whole.
void AnswerServer::setBody(base::Bytes body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

std::string AnswerServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

// Serialized partially, so a message with fields left unset still encodes. The bytes then go
// through encodeRandBytes and 64-column base64.
base::Bytes envelopeBody(int code, const std::string& message, const base::Bytes& data) {
    PBBaseResponse response;
    response.set_code(code);
    response.set_message(message);
    response.set_data_p(data);
    std::string serialized;
    response.SerializePartialToString(&serialized);
    std::string text = tvk::base64EncodedLines64(tvk::encodeRandBytes(serialized).value_or(""));
    // Strips the line breaks that base64 puts between lines, leaving a single-line body.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// The flag is read through its reference at each check, so a set made by a task on the loop ends
// the wait. Gives up after 5 seconds.
void runUntil(const bool& done) {
    base::RunLoop::main().runUntil([&done] { return done; }, 5);
}

}  // namespace fuzz
