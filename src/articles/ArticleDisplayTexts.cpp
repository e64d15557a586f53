#include "articles/ArticleDisplayTexts.h"

#include "core/util/DateTexts.h"
#include "platform/base/Format.h"

std::string readNumString(const PBArticle& article) { return base::format("%d", article.readnum()); }

std::string shareNumString(const PBArticle& article) { return base::format("%d", article.sharenum()); }

std::string timeString(const PBArticle& article) {
    return shortString(base::Date::fromTimeIntervalSince1970(article.time()));
}

std::string descString(const PBArticle& article) { return base::format("阅读  %d", article.readnum()); }
