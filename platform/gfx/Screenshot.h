#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"

namespace gfx {

// The folder screenshots go to, set by whoever takes them; empty until then.
void setScreenshotFolder(std::filesystem::path folder);
std::filesystem::path screenshotFolder();

// Writes the image as <name>.png into the screenshot folder for a person to look at; the path
// written, or nothing on failure or while no folder is set. The name keeps only letters, digits, '-', '_' and
// '.', so it never leaves the folder.
std::optional<std::filesystem::path> writeScreenshot(const Image& image, const std::string& name);

}  // namespace gfx
