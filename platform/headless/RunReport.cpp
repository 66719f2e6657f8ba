/*
 * Writes report lines to the stream, counting each failure as it is written; close() prints both
 * totals and flushes with std::endl.
 */
#include "platform/headless/RunReport.h"

#include <ostream>

void RunReport::fail(int step, const std::string& what, const std::string& expected, const std::string& got) {
    ++failed_;
    out_ << "FAIL step " << step << ": " << what << " expected " << expected << " got " << got << '\n';
}

void RunReport::line(const std::string& text) { out_ << text << '\n'; }

void RunReport::close() { out_ << passed_ << " passed, " << failed_ << " failed" << std::endl; }
