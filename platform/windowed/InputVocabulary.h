#pragma once
// The device inputs that exist: keyboard keys by SDL's lowercase names, mouse
// buttons 0 to 4, game controller buttons and sticks. Used to check the
// settings file and to suggest the nearest valid name for a misspelt one.
#include <string>
#include <vector>

namespace InputVocabulary {

// "" when "key:NAME", "mouse:N" or "pad:NAME" (a stick may carry a leading
// '-') names a real input; otherwise what is wrong, with the nearest name.
std::string check(const std::string& input);
// The name of `names` closest to `name` by edit distance (case ignored).
std::string nearest(const std::string& name, const std::vector<std::string>& names);

std::vector<std::string> keyNames();
std::vector<std::string> padNames();  // buttons, then sticks and triggers

}  // namespace InputVocabulary
