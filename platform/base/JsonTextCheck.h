#pragma once
// A look at raw JSON text before the library parses it: nesting deeper than
// any real file would overflow the stack of everything that walks the value
// afterwards (copies, readers, the loader), and a number beyond double range
// escapes the library as an exception with no place. Both are found here,
// with the byte where they start.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Deeper than this is refused: real scenes stay within a few dozen levels.
inline constexpr std::size_t kJsonDepthCap = 256;

struct JsonTextFault {
    std::size_t byte;  // 0-based offset into the text
    std::string fault;
};

inline std::optional<JsonTextFault> checkJsonText(std::string_view text, std::size_t depthCap = kJsonDepthCap) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > depthCap)
                return JsonTextFault{i, "nested deeper than " + std::to_string(depthCap) + " levels"};
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && (text[end] == '-' || text[end] == '+' || text[end] == '.' || text[end] == 'e' ||
                                         text[end] == 'E' || (text[end] >= '0' && text[end] <= '9')))
                ++end;
            const std::string number(text.substr(i, end - i));
            errno = 0;
            const double value = std::strtod(number.c_str(), nullptr);
            if (std::isinf(value))
                return JsonTextFault{i, "number " + number.substr(0, 32) + " is beyond the range of a double"};
            i = end - 1;
        }
    }
    return std::nullopt;
}

// A JSON number as a 32-bit float: beyond float's range it is an infinity
// (which every reader refuses) rather than an undefined conversion.
inline float narrowToFloat(double v) {
    // The largest float plus half its step: anything below rounds to a float.
    constexpr double kRoundsToFloat = 3.4028234663852886e38 + 10141204801825835211973625643008.0;
    if (v >= kRoundsToFloat) return INFINITY;
    if (v <= -kRoundsToFloat) return -INFINITY;
    return float(v);
}
template <class JsonValue>
float jsonFloat(const JsonValue& j) {
    return narrowToFloat(j.template get<double>());
}
