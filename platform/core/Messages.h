#pragma once
// The argument of a named message: none, a 32-bit whole number or a 32-bit float.
#include <cstdint>

struct MessageArg {
    enum class Kind { None, Whole, Float };
    Kind kind = Kind::None;
    std::int32_t whole = 0;
    float real = 0.0f;

    MessageArg() = default;
    MessageArg(std::int32_t v) : kind(Kind::Whole), whole(v), real(float(v)) {}
    MessageArg(float v) : kind(Kind::Float), real(v) {}

    static MessageArg none() { return {}; }
    float asFloat() const { return kind == Kind::Whole ? float(whole) : real; }
    std::int32_t asWhole() const;
};

enum class Receiver { Optional, Required };
enum class MessageForm { Send, Upwards, Broadcast };
