#pragma once
// Text forms of numbers shared by the preferences store, the GUI and the
// scenario runner. None of them depends on the machine's locale.
#include <string>
#include <string_view>

// The general form: at most 7 significant digits, no trailing zeros, no point
// for whole values. Exponent form ("1E-05", "1.234568E+07": uppercase E, sign,
// at least two digits) when the decimal exponent is below -4 or 7 and above.
// Negative zero prints as "0"; NaN as "NaN"; infinities as "Infinity" and
// "-Infinity".
std::string formatGeneral(float v);

// Fixed point with exactly `decimals` decimals (negative counts as 0). Halves
// round away from zero, judged on the float's exact decimal value: 0.125f
// gives "0.13", while 0.35f (really 0.3499999...) gives "0.3" at one decimal.
// A result that rounds to zero carries no minus sign.
std::string formatFixed(float v, int decimals);

std::string formatWhole(int v);

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2,
// 2.5 -> 2). NaN gives 0; values beyond int's range give its nearest end.
int roundHalfToEven(double v);

// Parse what formatGeneral writes: plain and exponent forms, a leading '-',
// "NaN", "Infinity" and "-Infinity". Spaces, a leading '+', trailing text and
// values beyond float's range are rejected. `out` is untouched on failure.
bool parseFloat(std::string_view text, float& out);

// A whole number with an optional leading '-'; nothing else.
bool parseInt(std::string_view text, int& out);
