#pragma once
// The argument of a named message: none, a 32-bit whole number or a 32-bit float.
#include <cstdint>
#include <string_view>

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

// A message name looked up once. Keep one per call site
// (`static const MessageName kHit("Hit");`): a send by it finds each class's
// handler by number, resolved the first time that class meets the name.
class MessageName {
public:
    explicit MessageName(std::string_view name);
    std::string_view name() const { return name_; }
    std::uint32_t id() const { return id_; }
    // How many names have been made so far (ids run from 0).
    static std::uint32_t count();

private:
    std::string_view name_;  // into storage that lives as long as the program
    std::uint32_t id_;
};

enum class Receiver { Optional, Required };
enum class MessageForm { Send, Upwards, Broadcast };
