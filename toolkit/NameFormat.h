#pragma once
// Picture names are formats with "%d" places ("fish%d (%d).png"). This fills
// them without handing a data-driven format to printf: each "%d" takes the
// next number, "%%" becomes "%", anything else is copied as written (a "%d"
// with no number left stays "%d").

#include <initializer_list>
#include <string>

std::string formatName(const std::string& format, std::initializer_list<long long> numbers);
inline std::string formatName(const std::string& format, long long number) { return formatName(format, {number}); }
