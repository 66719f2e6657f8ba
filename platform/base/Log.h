#pragma once
// The engine's one log sink. Every line is kept in memory (the scenario runner
// and tests read them back); the front end may also echo them to a stream.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    static Log& instance();

    // Keeps the line exactly as written, without a prefix.
    void write(std::string line);
    // The engine's own errors, each beginning with "error: ".
    void error(std::string_view what);

    const std::vector<std::string>& lines() const;
    // nullptr (the default) echoes nothing.
    void setEcho(std::ostream* out);
    void clear();

private:
    std::vector<std::string> lines_;
    std::ostream* echo_ = nullptr;
};

void logLine(std::string line);
