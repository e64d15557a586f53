#pragma once

#include <string>
#include <string_view>

namespace gfx {

// UTF-8 text wrapped as a bidirectional isolate (FSI … PDI), so that its own direction and
// controls order only itself: the text around it is drawn as if it were one neutral character.
// Inside, the embeddings, overrides and isolates it leaves open are closed, and a PDI with no
// isolate of its own to close is dropped, as it would end the wrapping isolate early.
std::string isolatedText(std::string_view utf8);

}  // namespace gfx
