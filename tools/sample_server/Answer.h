#pragma once

#include <google/protobuf/message_lite.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/base/Types.h"

namespace sample {

// What one operation answers: the envelope's code, message and data bytes.
struct Answer {
    int code = 1;
    std::string message = "成功";
    std::optional<base::Bytes> data;
};

inline Answer ok() { return {}; }
inline Answer ok(const google::protobuf::MessageLite& message) {
    return Answer{1, "成功", message.SerializePartialAsString()};
}
inline Answer okText(std::string text) { return Answer{1, "成功", std::move(text)}; }
inline Answer fail(int code, std::string message) { return Answer{code, std::move(message), std::nullopt}; }

// A refused or expired login ends the member's session in the app.
inline Answer tokenError() { return fail(-4001, "登录已失效，请重新登录"); }

// Texts a member types are kept: one longer than any form of the app sends is refused.
inline constexpr size_t kLongestText = 200;
inline bool tooLong(const std::string& text) { return text.size() > kLongestText; }
inline Answer textTooLong() { return fail(0, "内容过长"); }

template <class Message>
Message parseRequest(const base::Bytes& bytes) {
    Message m;
    m.ParsePartialFromString(bytes);
    return m;
}

class SampleWorld;
using Operation = std::function<Answer(SampleWorld&, const base::Bytes& request)>;
// API path ("article/getArticleList") to its operation.
using OperationTable = std::map<std::string, Operation>;

void addGlobalOperations(OperationTable& table);
void addUserOperations(OperationTable& table);
void addProfileOperations(OperationTable& table);
void addArticleOperations(OperationTable& table);
void addHongBaoOperations(OperationTable& table);
void addIncomeOperations(OperationTable& table);
void addShoppingOperations(OperationTable& table);

inline OperationTable allOperations() {
    OperationTable table;
    addGlobalOperations(table);
    addUserOperations(table);
    addProfileOperations(table);
    addArticleOperations(table);
    addHongBaoOperations(table);
    addIncomeOperations(table);
    addShoppingOperations(table);
    return table;
}

}  // namespace sample
