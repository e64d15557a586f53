#include <vector>

#include "platform/base/PropertyListBounds.h"

namespace base {
namespace {

// Elements open at once: the containers, a plist element around them and a leaf inside.
constexpr size_t kMaxOpenElements = kPropertyListMaxDepth + 2;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Walks the markup of an XML property list once, keeping only the names of the open elements (views
// into the input). libplist closes some markup by simpler rules than XML's (only double quotes
// quote, an internal subset ends at its first ']' outside them, "<?>" is a whole instruction), so
// text hidden from the structure must not hold what would end it early there: such input is refused.
class XMLScan {
  public:
    explicit XMLScan(std::string_view data) : data_(data) { open_.reserve(kMaxOpenElements); }

    bool run() {
        for (at_ = data_.find('<'); at_ != std::string_view::npos; at_ = data_.find('<', at_)) {
            if (!markup()) return false;
        }
        return rootClosed_;
    }

  private:
    bool markup() {
        if (startsWith("<?")) return instruction();
        if (startsWith("<!--")) return comment();
        if (startsWith("<![CDATA[")) {
            // Character data belongs inside an element.
            return !open_.empty() && skipPast("]]>", at_ + 9);
        }
        if (startsWith("<!DOCTYPE")) return documentType();
        if (startsWith("</")) return endTag();
        return startTag();
    }

    // "<?target ...?>": without a target, libplist ends it at "<?>" where XML reads on.
    bool instruction() {
        if (at_ + 2 >= data_.size() || !isNameStart(data_[at_ + 2])) return false;
        return skipPast("?>", at_ + 2);
    }

    // "<!-->" and "<!--->" end there for a reader that looks for "-->" from the dashes.
    bool comment() {
        const size_t end = data_.find("-->", at_ + 2);
        if (end == std::string_view::npos || end < at_ + 4) return false;
        at_ = end + 3;
        return true;
    }

    // A document type before the root element, its internal subset read only for where it ends.
    bool documentType() {
        if (rootSeen_ || doctypeSeen_) return false;
        doctypeSeen_ = true;
        at_ += 9;
        bool subset = false;
        while (at_ < data_.size()) {
            const char c = data_[at_];
            if (c == '"' || c == '\'') {
                if (!literal()) return false;
            } else if (subset && startsWith("<!--")) {
                const size_t from = at_;
                if (!comment() || !plainHidden(data_.substr(from, at_ - from))) return false;
            } else if (subset && startsWith("<?")) {
                const size_t from = at_;
                if (!instruction() || !plainHidden(data_.substr(from, at_ - from))) return false;
            } else if (c == '[') {
                if (subset) return false;
                subset = true;
                ++at_;
            } else if (c == ']') {
                if (!subset) return false;
                subset = false;
                ++at_;
            } else if (c == '>' && !subset) {
                ++at_;
                return true;
            } else if (c == '<' && !subset) {
                return false;
            } else {
                ++at_;
            }
        }
        return false;
    }

    // A quoted literal in a document type. libplist sees no quote in a single one.
    bool literal() {
        const char quote = data_[at_];
        const size_t end = data_.find(quote, at_ + 1);
        if (end == std::string_view::npos) return false;
        const std::string_view text = data_.substr(at_ + 1, end - at_ - 1);
        if (quote == '\'' && (!plainHidden(text) || text.find('>') != std::string_view::npos)) return false;
        at_ = end + 1;
        return true;
    }

    // Hidden text that a document type's simpler reading would take for a quote or the subset's end.
    static bool plainHidden(std::string_view text) {
        return text.find_first_of("\"[]") == std::string_view::npos;
    }

    bool endTag() {
        at_ += 2;
        const std::string_view name = readName();
        skipSpace();
        if (name.empty() || open_.empty() || open_.back() != name || !startsWith(">")) return false;
        open_.pop_back();
        rootClosed_ = open_.empty();
        ++at_;
        return true;
    }

    bool startTag() {
        ++at_;
        const std::string_view name = readName();
        if (name.empty() || rootClosed_) return false;
        rootSeen_ = true;
        if (++elements_ > kPropertyListMaxObjects) return false;
        for (;;) {
            const bool spaced = skipSpace();
            if (startsWith("/>")) {
                at_ += 2;
                rootClosed_ = open_.empty();
                return true;
            }
            if (startsWith(">")) {
                ++at_;
                open_.push_back(name);
                return open_.size() <= kMaxOpenElements;
            }
            if (!spaced || !attribute()) return false;
        }
    }

    // name="value" or name='value'. XML allows no '<' in a value; libplist sees no quote in single
    // ones, so there a '"' or '>' would be read differently.
    bool attribute() {
        if (readName().empty()) return false;
        skipSpace();
        if (!startsWith("=")) return false;
        ++at_;
        skipSpace();
        if (at_ >= data_.size() || (data_[at_] != '"' && data_[at_] != '\'')) return false;
        const char quote = data_[at_];
        const size_t end = data_.find(quote, at_ + 1);
        if (end == std::string_view::npos) return false;
        const std::string_view value = data_.substr(at_ + 1, end - at_ - 1);
        if (value.find_first_of(quote == '"' ? "<" : "<>\"") != std::string_view::npos) return false;
        at_ = end + 1;
        return true;
    }

    std::string_view readName() {
        const size_t from = at_;
        if (at_ < data_.size() && isNameStart(data_[at_])) {
            while (at_ < data_.size() && isNameChar(data_[at_])) ++at_;
        }
        return data_.substr(from, at_ - from);
    }

    bool skipSpace() {
        const size_t from = at_;
        while (at_ < data_.size() && isSpace(data_[at_])) ++at_;
        return at_ != from;
    }

    bool startsWith(std::string_view word) const { return data_.substr(at_, word.size()) == word; }

    bool skipPast(std::string_view close, size_t from) {
        const size_t end = data_.find(close, from);
        if (end == std::string_view::npos) return false;
        at_ = end + close.size();
        return true;
    }

    std::string_view data_;
    size_t at_ = 0;
    std::vector<std::string_view> open_;
    size_t elements_ = 0;
    bool rootSeen_ = false;
    bool rootClosed_ = false;
    bool doctypeSeen_ = false;
};

}  // namespace

bool xmlPropertyListWithinBounds(std::string_view data) { return XMLScan(data).run(); }

}  // namespace base
