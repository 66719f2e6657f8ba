/*
 * Splits an address at its first colon and fills an Address from the pieces. A second colon
 * directly after the first leads to parseDoubleColon, and a single one leads to parseObjectPart
 * with the text before it as the path. Both walk the remaining text with a Scanner, which moves
 * forward only and leaves the first fault it meets in the error string. Work is done on a local
 * Address, so the caller's one changes only when the whole text has parsed.
 */
#include "platform/headless/Address.h"

#include <cctype>
#include <string_view>

namespace {

// The dot belongs to the prefix, so a bare "transform" is not matched here and fails later as a
// class without a field.
constexpr std::string_view kTransformPrefix = "transform.";
// A letter's place in this string is the axis number: x is 0 and w is 3.
constexpr std::string_view kAxes = "xyzw";
// Keeps an index well inside int, so the cast in bracketIndex cannot lose digits.
constexpr int kMaxIndex = 1 << 30;

// Compares the whole text after the colon, so "tag[0]" is no property. These names must match
// kObjectProperties in AddressAccess.cpp, which is searched without a check for a miss.
bool isObjectProperty(std::string_view name) {
    return name == "tag" || name == "name" || name == "layer" || name == "parent" || name == "active";
}

// A cursor over the part after the colon.
class Scanner {
public:
    // Keeps a view, not a copy; the scanned text must outlive the scanner.
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool take(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool identifier(std::string& out) {
        std::size_t start = pos_;
        // The cast matters: the character tests are undefined for negative char values, which
        // non-ASCII bytes can give.
        if (atEnd() || !(std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) return false;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
        out = std::string(text_.substr(start, pos_ - start));
        return true;
    }
    // "[digits]"; true with nothing taken when there is no '['.
    bool bracketIndex(std::optional<int>& out, std::string& error) {
        if (!take('[')) return true;
        std::size_t start = pos_;
        long long n = 0;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            n = n * 10 + (text_[pos_] - '0');
            // Tested after each digit, so a long run of digits stops here before n can overflow.
            if (n > kMaxIndex) {
                error = "index too large";
                return false;
            }
            ++pos_;
        }
        // An unmoved position means "[]" or a non-digit such as "[-1]"; "[12" fails on the missing
        // bracket.
        if (pos_ == start || !take(']')) {
            error = "expected [INDEX] with a whole number from 0";
            return false;
        }
        out = int(n);
        return true;
    }
    // The optional [i] and .x/.y/.z/.w that may end a field or transform part.
    bool elementSuffix(Address& a, std::string& error) {
        if (!bracketIndex(a.index, error)) return false;
        if (take('.')) {
            std::size_t axis = atEnd() ? std::string_view::npos : kAxes.find(text_[pos_]);
            if (axis == std::string_view::npos) {
                error = "expected .x, .y, .z or .w";
                return false;
            }
            ++pos_;
            a.axis = int(axis);
        }
        // A suffix must end the address, so "position.xy" is refused with "y" as the unexpected
        // rest.
        if (!atEnd()) {
            error = "unexpected \"" + std::string(text_.substr(pos_)) + "\"";
            return false;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool parseFieldName(Scanner& s, Address& a, std::string& error) {
    if (!s.identifier(a.name)) {
        error = "expected a field name";
        return false;
    }
    return s.elementSuffix(a, error);
}

bool parseDoubleColon(std::string_view left, std::string_view right, Address& a, std::string& error) {
    // The key is taken whole without scanning, so it may hold dots, brackets or more colons:
    // "prefs::a:b" gives the key "a:b".
    if (left == "prefs") {
        a.kind = Address::Kind::Prefs;
        a.name = std::string(right);
        if (a.name.empty()) error = "expected prefs::KEY";
        return !a.name.empty();
    }
    Scanner s(right);
    if (left == "engine") {
        a.kind = Address::Kind::Engine;
        // Engine values take no [i] or .x, so the name must reach the end.
        if (!s.identifier(a.name) || !s.atEnd()) {
            error = "expected engine::NAME";
            return false;
        }
        return true;
    }
    a.kind = Address::Kind::ClassWide;
    Scanner classScan(left);
    if (!classScan.identifier(a.className) || !classScan.atEnd()) {
        error = "expected Class::field";
        return false;
    }
    return parseFieldName(s, a, error);
}

bool parseObjectPart(std::string_view rest, Address& a, std::string& error) {
    // Properties and transform are tried before the class form, since the class branch would read
    // their names as a class.
    if (isObjectProperty(rest)) {
        a.kind = Address::Kind::ObjectProperty;
        a.name = std::string(rest);
        return true;
    }
    if (rest.substr(0, kTransformPrefix.size()) == kTransformPrefix) {
        a.kind = Address::Kind::Transform;
        Scanner s(rest.substr(kTransformPrefix.size()));
        if (!s.identifier(a.name)) {
            error = "expected transform.PART";
            return false;
        }
        return s.elementSuffix(a, error);
    }
    Scanner s(rest);
    if (!s.identifier(a.className)) {
        error = "expected Class.field, transform.PART, tag, name, layer, parent or active after ':'";
        return false;
    }
    std::optional<int> k;
    if (!s.bracketIndex(k, error)) return false;
    // Without [k] the first component of the class is meant.
    a.componentIndex = k.value_or(0);
    if (!s.take('.')) {
        error = "expected Class.field";
        return false;
    }
    a.kind = Address::Kind::ComponentField;
    // "Player:Gun[2].ammo[1].x" ends up as path Player, class Gun, component 2, name ammo, index 1
    // and axis 0.
    if (!parseFieldName(s, a, error)) return false;
    // The suffix is already parsed at this point, so "enabled[0]" gets its own message instead of
    // passing as a flag.
    if (a.name == "enabled") {
        if (a.hasElement()) {
            error = "enabled takes no element";
            return false;
        }
        a.kind = Address::Kind::ComponentEnabled;
    }
    return true;
}

}  // namespace

bool parseAddress(const std::string& text, Address& out, std::string& error) {
    Address a;
    a.text = text;
    // The first colon decides, so an object path cannot contain one.
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        error = "expected PATH:Class.field, Class::field, engine::NAME or prefs::KEY";
        return false;
    }
    std::string_view all(text);
    bool ok = false;
    if (colon + 1 < text.size() && text[colon + 1] == ':') {
        ok = parseDoubleColon(all.substr(0, colon), all.substr(colon + 2), a, error);
    } else if (colon == 0) {
        error = "expected an object path before ':'";
    } else {
        a.path = text.substr(0, colon);
        ok = parseObjectPart(all.substr(colon + 1), a, error);
    }
    if (ok) out = std::move(a);
    return ok;
}
