#include "core/net/ModelRequest.h"

#include "core/net/TVKURL.h"

namespace tvk {

void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKConnectionCompletion completion) {
    auto connection = std::make_shared<TVKConnection>();
    mx_addStrongObject(owner, connection);
    std::weak_ptr<TVKConnection> weakConnection = connection;
    auto finish = [weakConnection, completion = std::move(completion)](
                      const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
        completion(result, error);
        if (auto done = weakConnection.lock()) mx_removeStrongObjectFromOwner(*done);
    };
    const std::string url = TVKURL::apiUrl(path);
    if (queue == RequestQueue::User) {
        connection->startUserConnectionWithURL(url, data, std::move(finish));
    } else {
        connection->startConnectionWithURL(url, data, std::move(finish));
    }
}

}  // namespace tvk
