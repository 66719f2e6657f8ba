#pragma once
// One number for the state of a running world, so that two runs can be
// compared bit for bit: every active object's name, tag and world transform,
// every enabled flag and every number, flag and vector field of its
// components (health, ammunition, timers...), the class-wide fields
// (objective counts) and the clocks. Floats enter by their bit patterns.
#include <cstdint>
#include <string>

class World;

std::uint64_t stateHash(const World& world);
// Sixteen lowercase hexadecimal digits.
std::string stateHashText(std::uint64_t hash);
