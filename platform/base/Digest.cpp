/*
 * Computes an MD5 or SHA-256 digest of the data in one pass with a GLib checksum; any kind other
 * than MD5 gives SHA-256.
 */
#include "platform/base/Digest.h"

#include <glib.h>

namespace base {

Bytes digest(DigestKind kind, std::string_view data) {
    const GChecksumType type = kind == DigestKind::MD5 ? G_CHECKSUM_MD5 : G_CHECKSUM_SHA256;
    GChecksum* sum = g_checksum_new(type);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(data.data()), gssize(data.size()));
    Bytes out(size_t(g_checksum_type_get_length(type)), '\0');
    gsize length = out.size();
    g_checksum_get_digest(sum, reinterpret_cast<guint8*>(out.data()), &length);
    g_checksum_free(sum);
    // g_checksum_get_digest sets length to the bytes it wrote, and out is cut to that.
    out.resize(length);
    return out;
}

}  // namespace base
