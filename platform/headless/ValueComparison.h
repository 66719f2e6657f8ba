#pragma once
// How a value read through an address compares with the value a check
// expects: numbers within an absolute tolerance after the expected number is
// rounded to the reading's own precision, flags and texts exactly, lists
// element by element, Euler angles modulo 360.
#include <optional>

#include "platform/headless/AddressAccess.h"
#include "platform/headless/ScriptValue.h"

bool matchesExpected(const Reading& got, const ScriptValue& expected, double tol);
// Strict bounds, either or both; false when the reading is not one number.
bool withinBounds(const Reading& got, std::optional<double> above, std::optional<double> below);
