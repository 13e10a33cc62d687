#include "engine/FloatText.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// snprintf and strtof follow the thread's locale, which may use a decimal
// comma; the text here always uses '.', so the conversions run in "C".
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (c) previous_ = uselocale(c);
    }
    ~CLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = locale_t(0);
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A positive decimal d.ddd x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;

    std::string scientific() const {
        std::string s(1, digits[0]);
        if (digits.size() > 1) s += '.' + digits.substr(1);
        return s + 'e' + std::to_string(exponent);
    }
};

// The decimal with `count` significant digits nearest to `value` (glibc and
// musl print exactly, ties to even).
Decimal nearest(float value, int count) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, double(value));
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (isDigit(*p)) d.digits += *p;
    }
    if (*p == 'e') d.exponent = int(std::strtol(p + 1, nullptr, 10));
    return d;
}

// The next decimal with as many significant digits, up or down.
Decimal neighbour(Decimal d, bool up) {
    std::string& s = d.digits;
    if (up) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {  // 99..9 -> 100..0, one power of ten higher
            s = '1' + s.substr(0, s.size() - 1);
            ++d.exponent;
        } else {
            ++s[i - 1];
        }
    } else if (s[0] == '1' && s.find_first_not_of('0', 1) == std::string::npos) {
        s.assign(s.size(), '9');  // 100..0 -> 99..9, one power of ten lower
        --d.exponent;
    } else {
        std::size_t i = s.size();
        while (s[i - 1] == '0') s[--i] = '9';
        --s[i - 1];
    }
    return d;
}

bool readsBackAs(const Decimal& d, float value) { return std::strtof(d.scientific().c_str(), nullptr) == value; }

// The fewest significant digits that read back as `value` (positive, finite);
// of those, the decimal nearest to it. A float needs at most 9.
Decimal shortest(float value) {
    for (int count = 1;; ++count) {
        Decimal d = nearest(value, count);
        if (count >= 9 || readsBackAs(d, value)) return d;
        // Next to a power of two the float's rounding range is lopsided: the
        // nearest decimal may fall outside it on the narrow side while the
        // next one on the other side of the value is inside.
        const bool below = std::strtod(d.scientific().c_str(), nullptr) < double(value);
        Decimal other = neighbour(d, below);
        if (readsBackAs(other, value)) return other;
    }
}

// Plain digits or an exponent, whichever is shorter (plain on a tie); whole
// numbers in plain digits are the float's exact value, as printf writes it.
std::string layOut(const Decimal& d, float value) {
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = int(digits.size());
    const int e = d.exponent;
    const int exponentDigits = std::abs(e) >= 100 ? 3 : 2;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
    const int plainLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
    if (plainLength <= scientificLength) {
        if (e >= n - 1) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.0f", double(value));
            return buf;
        }
        if (e >= 0) return digits.substr(0, std::size_t(e) + 1) + '.' + digits.substr(std::size_t(e) + 1);
        return "0." + std::string(std::size_t(-e - 1), '0') + digits;
    }
    std::string s(1, digits[0]);
    if (n > 1) s += '.' + digits.substr(1);
    s += e < 0 ? "e-" : "e+";
    const std::string power = std::to_string(std::abs(e));
    return s + std::string(std::size_t(exponentDigits) - power.size(), '0') + power;
}

}  // namespace

std::string floatToText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const CLocaleScope inC;
    const float magnitude = std::fabs(value);
    return (value < 0 ? "-" : "") + layOut(shortest(magnitude), magnitude);
}

bool floatFromText(std::string_view text, float& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    std::size_t digits = 0;
    bool nonZero = false;
    auto mantissaDigits = [&] {
        for (; i < n && isDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
    };
    mantissaDigits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissaDigits();
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t from = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == from) return false;
    }
    if (i != n) return false;

    const std::string terminated(text);
    char* end = nullptr;
    float value = 0;
    {
        const CLocaleScope inC;
        value = std::strtof(terminated.c_str(), &end);
    }
    if (end != terminated.c_str() + terminated.size()) return false;
    // Out of range: too large, or not zero yet too small to be anything but zero.
    if (std::isinf(value) || (value == 0 && nonZero)) return false;
    out = value;
    return true;
}

}  // namespace eng
