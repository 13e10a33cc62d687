#pragma once
// Floats as text, the same on every build and in every locale. Scripts and
// recorded sessions hold these, so a recording made on one platform replays
// byte for byte on another.
//
// floatToText writes the shortest text that reads back as exactly the same
// float: plain digits ("400.5", "0.001", "123456792") or an exponent
// ("1e-04", "1.5e+20"), whichever is shorter, the plain form on a tie;
// "-0", "inf", "-inf", "nan" and "-nan" for the special values.
//
// floatFromText accepts exactly a finite decimal number: an optional '-',
// digits with an optional '.' (at least one digit), an optional exponent
// ('e' or 'E', an optional sign, digits). No '+' in front, no spaces, no hex,
// no "inf"/"nan", nothing after the number. A value too large for a float, or
// one so small that it would read as zero, is refused too. On refusal `out`
// is left as it was.

#include <string>
#include <string_view>

namespace eng {

std::string floatToText(float value);
bool floatFromText(std::string_view text, float& out);

}  // namespace eng
