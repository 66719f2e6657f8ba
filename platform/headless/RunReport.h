#pragma once
// The runner's standard output: one FAIL line per failed expectation, the
// print lines, and the closing "N passed, N failed" line, always last.
#include <iosfwd>
#include <string>

class RunReport {
public:
    explicit RunReport(std::ostream& out) : out_(out) {}

    void pass() { ++passed_; }
    // "FAIL step N: WHAT expected E got G"
    void fail(int step, const std::string& what, const std::string& expected, const std::string& got);
    void line(const std::string& text);
    void close();

    int passed() const { return passed_; }
    int failed() const { return failed_; }

private:
    std::ostream& out_;
    int passed_ = 0;
    int failed_ = 0;
};
