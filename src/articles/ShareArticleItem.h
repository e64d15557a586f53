#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/store/MXSqliteObject.h"
#include "proto/Article.pb.h"

namespace tvk {

// What a share needs of an article, kept in the object store so that an article known only by its id
// can still be shared. One row per article id.
class ShareArticleItem : public MXSqliteRecord<ShareArticleItem> {
  public:
    static std::string clsName() { return "ShareArticleItem"; }
    static std::optional<std::string> keyField() { return "aid"; }
    static std::vector<MXProperty> declaredProperties();

    // A record of the article's id, title, abstract, address and first cover; no share links.
    static std::shared_ptr<ShareArticleItem> itemWithArticle(const PBArticle& article);
    // Stores (or rewrites by aid) a record of each article, in order; the records are made on the store's
    // save queue too, so the caller only hands the articles over.
    static void saveWithArticles(std::vector<std::shared_ptr<const PBArticle>> articles);

    int aid() const { return aid_; }
    void setAid(int aid) { aid_ = aid; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& intro() const { return intro_; }
    void setIntro(std::optional<std::string> intro) { intro_ = std::move(intro); }
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
    // The link of the last share from this object; never stored by the system.
    const std::optional<std::string>& shareURL() const { return shareURL_; }
    void setShareURL(std::optional<std::string> shareURL) { shareURL_ = std::move(shareURL); }
    const std::optional<std::string>& imageURL() const { return imageURL_; }
    void setImageURL(std::optional<std::string> imageURL) { imageURL_ = std::move(imageURL); }
    // The server's short link once fetched for this object; never stored by the system.
    const std::optional<std::string>& shortURL() const { return shortURL_; }
    void setShortURL(std::optional<std::string> shortURL) { shortURL_ = std::move(shortURL); }

  private:
    int aid_ = 0;
    std::optional<std::string> title_;
    std::optional<std::string> intro_;
    std::optional<std::string> url_;
    std::optional<std::string> shareURL_;
    std::optional<std::string> imageURL_;
    std::optional<std::string> shortURL_;
};

}  // namespace tvk
