#pragma once
// The front end's advertising settings: which provider serves the program,
// and the game identifier the platform's video network is initialised with.
#include <string>
#include <vector>

// "none" (nothing is ever ready), "house" (offline house ads drawn with our
// GUI) or "headless" (readiness set by scenarios, shows recorded). An unknown
// name keeps the current provider, logs an error naming the choices and
// returns false.
bool chooseAdvertisingProvider(const std::string& name);
std::vector<std::string> advertisingProviderNames();

void setAdvertisingGameId(std::string gameId);
const std::string& advertisingGameId();
