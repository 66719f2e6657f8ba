#pragma once
// JSON text of values for the runner's output lines. Numbers take the general
// 7-significant-digit form, so a FAIL line reads the same on every machine.
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "platform/headless/ScriptValue.h"

// Compact: `[1,2,3]`, for FAIL lines. Spaced: `[1, 2, 3]`, for print lines.
enum class JsonLayout { Compact, Spaced };

std::string jsonQuoted(std::string_view text);
std::string jsonNumber(double v);
std::string toJson(const ScriptValue& v, JsonLayout layout = JsonLayout::Compact);
std::string toJson(const Value& v, JsonLayout layout = JsonLayout::Compact);
// Exact numbers, for structured fields whose setters parse the text again.
std::string toExactJson(const ScriptValue& v);
