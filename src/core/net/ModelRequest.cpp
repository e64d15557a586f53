/*
 * Starts model calls. Each call gets a TVKConnection that its owner holds strongly, and the
 * completion releases it from the owner after running. The plain form wraps its completion so that
 * the parsed value is ignored.
 */
#include "core/net/ModelRequest.h"

#include "core/net/TVKURL.h"
#include "platform/net/URLConnection.h"

namespace tvk {

void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKConnectionCompletion completion) {
    startModelRequest(owner, path, data, queue, TVKResultParser{},
                      [completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, std::any&,
                          const std::optional<base::Error>& error) { completion(result, error); });
}

void startModelRequest(MXObject& owner, const std::string& path, const std::optional<base::Bytes>& data,
                       RequestQueue queue, TVKResultParser parser, TVKParsedCompletion completion) {
    auto connection = std::make_shared<TVKConnection>();
    mx_addStrongObject(owner, connection);
    // The connection stores the completion, so a strong capture would keep it alive by itself. The
    // weak one finds nothing if the owner has already let it go.
    std::weak_ptr<TVKConnection> weakConnection = connection;
    auto finish = [weakConnection, completion = std::move(completion)](
                      const std::optional<base::Bytes>& result, std::any& parsed,
                      const std::optional<base::Error>& error) {
        completion(result, parsed, error);
        if (auto done = weakConnection.lock()) mx_removeStrongObjectFromOwner(*done);
    };
    // Shared calls get no label, so they run in the global queue.
    const std::optional<std::string> label =
        queue == RequestQueue::User ? std::optional<std::string>(kUserConnectionQueueLabel) : std::nullopt;
    connection->startConnectionWithURL(TVKURL::apiUrl(path), data, label, std::move(parser),
                                       std::move(finish));
}

void releaseOffMainThread(std::shared_ptr<void> object) {
    net::URLConnection::releaseOnNetworkThread(std::move(object));
}

}  // namespace tvk
