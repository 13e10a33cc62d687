#pragma once
// A small reader for Apple XML property lists, enough for sprite-sheet files:
// dict, array, string, integer, real, true, false (date and data are kept as
// text). It never throws; on malformed input it stops, says where, and keeps
// what it had built up to the fault (containers closed by force are marked
// incomplete so callers can ignore half-read entries).

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng::plist {

struct Value {
    enum class Type { String, Integer, Real, Bool, Dict, Array };
    // Defined where Value is complete: clang with libstdc++ cannot make them
    // inline for a pair that holds the class being defined.
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    Type type = Type::String;
    std::string text;  // string, integer, real (as written), date, data
    bool boolean = false;
    bool complete = true;                             // false when the input ended or broke inside this container
    std::vector<std::pair<std::string, Value>> dict;  // in file order
    std::vector<Value> array;

    bool isDict() const { return type == Type::Dict; }
    // First entry with that key, or null.
    const Value* find(const std::string& key) const;
    // Numbers (integer or real, also numeric strings); false when not a finite number.
    bool asNumber(double& out) const;
    // true/false, or an integer (non-zero is true).
    bool asBool(bool& out) const;
};

struct ParseResult {
    bool ok = false;
    std::string error;  // "line N: ..." when not ok
    Value root;         // what was read (also on failure)
};

[[nodiscard]] ParseResult parse(const std::string& text);

// "{1,2}" -> 2 numbers, "{{1,2},{3,4}}" -> 4 numbers. False unless exactly `count` finite numbers.
[[nodiscard]] bool parseNumbers(const std::string& text, int count, double out[]);

}  // namespace eng::plist
