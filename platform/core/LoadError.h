#pragma once
// The one error of every file the engine reads: "FILE: PLACE: FAULT", PLACE a
// JSON pointer or line:column.
#include <stdexcept>
#include <string>

class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string place, std::string fault);
    std::string file, place, fault;
};
