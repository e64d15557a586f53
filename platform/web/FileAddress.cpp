/*
 * Converts filesystem paths to file: addresses and reads a file: address strictly. The real file
 * it names is given back only when that file lies inside a given folder, such as the application
 * package's resources.
 */
#include "platform/web/FileAddress.h"

#include <strings.h>

#include <algorithm>

#include "platform/base/Bundle.h"
#include "platform/base/PercentEncoding.h"

namespace web {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size check comes first, so strncasecmp never reads past either view. A short address
    // such as "fil" is clamped by substr and is simply unequal.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool hasDotSegment(std::string_view path) {
    size_t start = 0;
    // Using <= also visits the empty segment after a trailing slash. For example, "/a/.." yields
    // "", "a" and "..", and is caught.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string fileAddress(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // When the absolute path cannot be formed, the path is encoded as given.
    return "file://" + base::percentEncoded((ec ? path : absolute).string(), "/");
}

bool isFileAddress(std::string_view address) { return equalsIgnoringCase(address.substr(0, 5), "file:"); }

std::optional<std::filesystem::path> fileInsideFolder(std::string_view address,
                                                      const std::filesystem::path& folder) {
    if (!isFileAddress(address)) return std::nullopt;
    // The browser drops tabs and line feeds anywhere and reads a backslash as a slash.
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\'; })) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(5);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return std::nullopt;
    // With no ? or #, find_first_of gives npos and substr keeps the rest of the address.
    const std::string_view written = rest.substr(slash, rest.find_first_of("?#") - slash);
    if (hasDotSegment(written)) return std::nullopt;
    // The path is checked again after decoding, since "%2e%2e" becomes ".."; a decoded NUL or
    // backslash is refused as well.
    const auto path = base::percentDecoded(written);
    if (!path || path->find('\0') != std::string::npos || path->find('\\') != std::string::npos ||
        hasDotSegment(*path)) {
        return std::nullopt;
    }
    std::error_code ec;
    const auto file = std::filesystem::canonical(*path, ec);
    if (ec) return std::nullopt;
    const auto root = std::filesystem::canonical(folder, ec);
    if (ec) return std::nullopt;
    const auto relative = file.lexically_relative(root);
    // Both sides are canonical, so links are followed before the comparison. For folder /app/res,
    // /app/res/a.html gives "a.html" and is returned; /app/res itself gives "." and /app/other
    // gives "../other", and both are refused.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    return file;
}

bool isPackageFileAddress(std::string_view address) {
    return fileInsideFolder(address, base::Bundle::main().resourcePath()).has_value();
}

}  // namespace web
