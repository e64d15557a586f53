#pragma once

#include <memory>
#include <string>

#include "proto/Article.pb.h"

namespace tvk {

// Texts the article cells and rows show. Articles are parsed afresh for every answer and never
// changed, so each text is worked out on every call.

std::string readNumString(const PBArticle& article);   // decimal
std::string shareNumString(const PBArticle& article);  // decimal
// The publication day as "yy-MM-dd" in the device time zone.
std::string timeString(const PBArticle& article);
// "阅读  %d" of the read count, two blanks after the word.
std::string descString(const PBArticle& article);

// Whether the channel's list page has asked for its newest articles in this run. The flag goes with the
// category object, so the objects of a new category answer start without it and refresh once more.
bool didRefreshSicnceOpen(const std::shared_ptr<const PBArticleCategory>& category);
void setDidRefreshSicnceOpen(const std::shared_ptr<const PBArticleCategory>& category, bool didRefresh);

}  // namespace tvk
