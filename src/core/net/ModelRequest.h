#pragma once

#include <any>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/util/StrongObjects.h"
#include "proto/ParseMessage.h"

namespace tvk {

enum class RequestQueue { Shared, User };

// How every model makes a server call: one TVKConnection for the API path, held by the owner (a model
// object, or the class owner for class operations) until its completion has run. Freeing the owner first
// cancels the exchange, and the completion never runs.
void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKConnectionCompletion completion);
// The same with the call's result bytes also parsed off the main thread by `parser` (parse there what
// the main thread would otherwise parse); the completion takes the value with takeParsed.
void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKResultParser parser, TVKParsedCompletion completion);

// Lets what a parser made go off the main thread, on the network thread where it was made; for values
// the main thread would otherwise free piece by piece.
void releaseOffMainThread(std::shared_ptr<void> object);

// What a parser returned; what it threw is thrown again here, so the guarded parse step of
// finishModelAnswer reports it as the parse error.
template <class Value>
Value takeParsed(std::any& parsed) {
    if (auto* failure = std::any_cast<std::exception_ptr>(&parsed)) std::rethrow_exception(*failure);
    return std::move(std::any_cast<Value&>(parsed));
}

// The completion of every model call. A caller may pass none (the launch work does): calling an empty
// one does nothing.
template <class Signature>
class ModelCompletion;

template <class... Args>
class ModelCompletion<void(Args...)> : public std::function<void(Args...)> {
  public:
    using Function = std::function<void(Args...)>;
    using Function::Function;
    ModelCompletion() = default;
    ModelCompletion(Function function) : Function(std::move(function)) {}

    template <class... Given>
    void operator()(Given&&... args) const {
        if (*this) Function::operator()(std::forward<Given>(args)...);
    }
};

// The answer's message. An answer without data bytes is the empty message; bytes that are not the
// message throw, which the guarded parse step turns into the parse error.
template <class Message>
Message parseAnswer(const std::optional<base::Bytes>& result) {
    auto parsed = parseMessage<Message>(result.value_or(base::Bytes()));
    if (!parsed) throw std::runtime_error("the answer is not a " + Message::descriptor()->name());
    return std::move(*parsed);
}

// The end of every model call that reads its answer. An error is handed on unchanged and nothing is
// read. Otherwise `read` runs guarded: it parses (parseAnswer), keeps, and returns the value for the
// completion (nothing for completions that take the error alone). When it throws, the completion gets
// the parse error and an empty value; whatever `read` would have stored after the throw is not stored.
template <class Completion, class Read>
void finishModelAnswer(const std::optional<base::Error>& error, const Completion& completion, Read&& read) {
    using Value = std::invoke_result_t<Read&>;
    if constexpr (std::is_void_v<Value>) {
        if (error) {
            completion(error);
            return;
        }
        completion(NetDataParser::parseDataSafety(read));
    } else {
        Value value{};
        std::optional<base::Error> outcome = error;
        if (!outcome) {
            outcome = NetDataParser::parseDataSafety([&] { value = read(); });
            if (outcome) value = Value{};
        }
        completion(std::move(value), std::move(outcome));
    }
}

}  // namespace tvk
