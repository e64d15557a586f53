#pragma once

#include <memory>

#include "articles/MArticle.h"
#include "platform/base/RunLoop.h"

namespace tvk {

// A fresh MArticle held by the class while its one request runs, for the class operations.
inline std::shared_ptr<MArticle> classHeldArticle() {
    auto article = std::make_shared<MArticle>();
    mx_addStrongObject(classOwner<MArticle>(), article);
    return article;
}

// Let go on a later turn, so that it is not freed inside the completion of the connection it holds.
inline void releaseClassHeldArticle(const std::weak_ptr<MArticle>& article) {
    base::dispatchMain([article] {
        if (auto held = article.lock()) mx_removeStrongObject(classOwner<MArticle>(), held.get());
    });
}

}  // namespace tvk
