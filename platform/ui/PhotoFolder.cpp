/*
 * Lists and reads photo files with bounded sizes. photoFiles keeps regular files, not links, named
 * .png, .jpg or .jpeg in any case and no larger than kMaxPhotoBytes, then sorts them by path and
 * cuts the list to kMaxPhotos. readPhoto opens one file without following a link and reads at most
 * kMaxPhotoBytes.
 */
#include "platform/ui/PhotoFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/gfx/ImageCodec.h"

namespace ui::photofolder {
namespace {

bool isPhotoName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::vector<std::filesystem::path> photoFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An iterator error ends the listing with what was gathered so far instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The entry itself: a link is not followed, whatever it points at.
        std::error_code statError;
        if (it->symlink_status(statError).type() != std::filesystem::file_type::regular) continue;
        if (!isPhotoName(it->path())) continue;
        const uintmax_t size = it->file_size(statError);
        if (!statError && size <= kMaxPhotoBytes) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxPhotos) files.resize(kMaxPhotos);
    return files;
}

std::optional<base::Bytes> readPhoto(const std::filesystem::path& file) {
    // O_NONBLOCK: a pipe put in the file's place must not hold the reader at open.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // Type and size are checked on the open descriptor, so they describe the file actually read,
    // not a path that may have changed since listing.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (info.st_size < 0 || uintmax_t(info.st_size) > kMaxPhotoBytes) return std::nullopt;
    base::Bytes data(size_t(info.st_size), '\0');
    size_t filled = 0;
    while (filled < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + filled, data.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += size_t(n);
    }
    // A short read or a read error ends the loop, and the data is trimmed to the bytes that
    // arrived.
    data.resize(filled);
    return data;
}

}  // namespace ui::photofolder
