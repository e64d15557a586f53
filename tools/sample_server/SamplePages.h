#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sample {

class SampleWorld;

// The web page of an article, with what the app's article page calls into: the script function
// `changeFrontSize`, the three size buttons and the hidden `aid` element; it links to related
// articles. Nothing for an unknown article.
std::optional<std::string> articlePage(const SampleWorld& world, int32_t aid);

// A plain page of the content ("tutorial", "about", notices...); nothing for an unknown name.
std::optional<std::string> contentPage(const SampleWorld& world, const std::string& name);

}  // namespace sample
