/*
 * Collects lines in one shared list; error() and logLine() both go through write().
 */
#include "platform/base/Log.h"

#include <ostream>

namespace {
constexpr std::string_view errorPrefix = "error: ";
}

Log& Log::instance()
{
    static Log log;
    return log;
}

void Log::write(std::string line)
{
    // The echo comes first because the push_back below moves the text out of line.
    if (echo_)
        *echo_ << line << '\n' << std::flush;
    lines_.push_back(std::move(line));
}

void Log::error(std::string_view what)
{
    write(std::string(errorPrefix).append(what));
}

const std::vector<std::string>& Log::lines() const
{
    return lines_;
}

// The stream is not owned and must outlive its use here.
void Log::setEcho(std::ostream* out)
{
    echo_ = out;
}

void Log::clear()
{
    lines_.clear();
}

void logLine(std::string line)
{
    Log::instance().write(std::move(line));
}
