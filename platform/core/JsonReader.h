#pragma once
// The checked reader of the engine's JSON files: every value is read through
// it with the JSON pointer of its place, and the first fault throws a
// LoadError "FILE: PLACE: FAULT". Unknown keys are refused, never skipped.
// For platform .cpp files only; game code never sees the JSON library.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFiles.h"
#include "platform/core/LoadError.h"

// Ordered: fields, overrides and steps apply in file order.
using Json = nlohmann::ordered_json;

class JsonReader {
public:
    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const std::string& pointer, const std::string& fault) const;

    // The file itself, read and parsed (a syntax error names line:column).
    Json readFile() const;
    Json parse(const std::string& text) const;

    void rejectUnknownKeys(const Json& j, const std::string& pointer, const std::set<std::string>& known) const;
    // The member `key` of object `j` at `pointer`; refused when missing.
    const Json& required(const Json& j, const std::string& pointer, const std::string& key) const;

    // `what` completes "expected ...".
    const Json& object(const Json& j, const std::string& pointer, std::string_view what = "an object") const;
    const Json& list(const Json& j, const std::string& pointer, std::string_view what = "a list") const;
    std::string text(const Json& j, const std::string& pointer, std::string_view what = "a text") const;
    std::string nonEmptyText(const Json& j, const std::string& pointer, std::string_view what) const;
    bool flag(const Json& j, const std::string& pointer) const;
    // Finite numbers only.
    double number(const Json& j, const std::string& pointer) const;
    double positive(const Json& j, const std::string& pointer) const;
    // A finite number that a 32-bit float holds.
    float float32(const Json& j, const std::string& pointer) const;
    // Seconds and the like: a finite number from 0, as a 32-bit float.
    float nonNegativeFloat(const Json& j, const std::string& pointer, std::string_view what) const;
    std::int64_t whole(const Json& j, const std::string& pointer, std::int64_t min, std::int64_t max) const;
    // Exactly `count` finite numbers, as 32-bit floats.
    std::vector<float> numbers(const Json& j, const std::string& pointer, std::size_t count) const;
    // The same, with one fault for the whole list: "expected " + what.
    std::vector<float> floats(const Json& j, const std::string& pointer, std::size_t count, std::string_view what) const;
    static bool isWhole(const Json& j, std::int64_t min, std::int64_t max);

    // Runs `read` over `text`, for a component's structured field: a fault
    // becomes `error`, "POINTER: FAULT" inside the value (the scene loader
    // puts the field's own place in front of it).
    static bool readValue(const std::string& text, std::string& error,
                          const std::function<void(const JsonReader&, const Json&)>& read);

private:
    std::string file_;
};
