/*
 * Reads the package's version strings and turns the build string into a saturating int.
 */
#include "core/util/AppVersion.h"

#include <climits>
#include <cstdint>

#include "platform/base/Bundle.h"

namespace tvk {

namespace {

// Leading white space and a sign are allowed; the value saturates at the ends of int.
int leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // Reading stops at the first non-digit, so "1.2" yields 1 and "abc" yields 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping once the value passes INT_MAX + 1 keeps the int64 from overflowing on long
        // digit runs. -2147483648 still comes out exact, and larger magnitudes clamp below.
        if (value > static_cast<int64_t>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::optional<std::string> appVersion() { return base::Bundle::main().shortVersion(); }

int appBuildVersion() {
    const auto build = base::Bundle::main().buildVersion();
    return build ? leadingInteger(*build) : 0;
}

}  // namespace tvk
