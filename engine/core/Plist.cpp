/*
 * Parses the XML form of property lists into a tree of values, and also reads the number tuples
 * that are written as strings. The parser goes over the text once with a single cursor: tags and
 * text move it forward, dicts and arrays recurse, and the first error ends the parse with a line
 * number. Scalars stay text and become numbers only when asked for. After a failure the root still
 * holds what was read so far, with containers left open marked as not complete.
 */
#include "engine/core/Plist.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Utf8.h"

namespace eng::plist {

namespace {

// Deeper nesting than any sprite sheet needs; it keeps hostile files off the stack.
constexpr int kMaxDepth = 64;

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
};

// Entities may name any number: zero, surrogates and values past Unicode become U+FFFD.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    utf8::append(out, uint32_t(cp));
}

// Holds only a reference to the text, so the string must outlive the parser; parse sees to that by
// making and running it in one expression.
class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    ParseResult run() {
        ParseResult result;
        // Needed before a tag is read, because readTag insists on standing right on a '<' and
        // would take a comment for a tag.
        skipMisc();
        Tag tag;
        if (!readTag(tag)) return finish(result);
        if (!tag.closing && tag.name == "plist") {
            if (tag.selfClosing) {
                fail("empty plist");
                return finish(result);
            }
            skipMisc();
            if (!readTag(tag)) return finish(result);
            if (tag.closing) {
                fail("plist without a value");
                return finish(result);
            }
            if (!parseValue(tag, result.root, 0)) return finish(result);
            skipMisc();
            Tag end;
            if (!readTag(end)) return finish(result);
            if (!end.closing || end.name != "plist") {
                fail("expected </plist>");
                return finish(result);
            }
        } else if (!tag.closing) {
            // A bare value without the plist element around it is accepted too. What follows the
            // value is then not looked at.
            if (!parseValue(tag, result.root, 0)) return finish(result);
        } else {
            fail("unexpected closing tag </" + tag.name + ">");
            return finish(result);
        }
        result.ok = true;
        return result;
    }

private:
    const std::string& s_;
    std::size_t pos_ = 0;
    std::string error_;

    ParseResult& finish(ParseResult& result) {
        result.ok = false;
        result.error = error_.empty() ? "malformed plist" : error_;
        return result;
    }

    // Counts from the start of the text, but only when an error is recorded, so normal parsing
    // need not keep track of lines.
    int lineAt(std::size_t at) const {
        int line = 1;
        for (std::size_t i = 0; i < at && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        return line;
    }

    bool fail(const std::string& message) {
        // The first message wins, so failures reported on the way out do not hide the cause. The
        // line is that of the cursor, which for a tag already read lies just after its '>'.
        if (error_.empty()) error_ = "line " + std::to_string(lineAt(pos_)) + ": " + message;
        return false;
    }

    // compare stops at the end of the text, so a remainder that is too short just does not match.
    // pos_ may equal the size but not pass it, or compare would throw.
    bool startsWith(const char* text) const { return s_.compare(pos_, std::strlen(text), text) == 0; }

    // Whitespace, comments, processing instructions and DOCTYPE.
    void skipMisc() {
        for (;;) {
            while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            if (startsWith("<!--")) {
                // The search starts after the opening mark, so <!--> does not pass for a whole
                // comment. One that is never closed swallows the rest, and the next readTag
                // reports the end of the file.
                std::size_t end = s_.find("-->", pos_ + 4);
                pos_ = end == std::string::npos ? s_.size() : end + 3;
            } else if (startsWith("<?")) {
                std::size_t end = s_.find("?>", pos_ + 2);
                pos_ = end == std::string::npos ? s_.size() : end + 2;
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                std::size_t end = s_.find('>', pos_);
                pos_ = end == std::string::npos ? s_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // On success the cursor stands just past the '>'. Attributes are skipped, so a plist tag with
    // a version gives the name alone, and <array/> gives the name array with selfClosing set.
    bool readTag(Tag& tag) {
        if (pos_ >= s_.size()) return fail("unexpected end of file");
        if (s_[pos_] != '<') return fail("expected a tag");
        std::size_t end = s_.find('>', pos_);
        if (end == std::string::npos) return fail("unterminated tag");
        std::size_t i = pos_ + 1;
        tag = Tag();
        if (i < end && s_[i] == '/') {
            tag.closing = true;
            ++i;
        }
        std::size_t nameStart = i;
        while (i < end && !std::isspace(static_cast<unsigned char>(s_[i])) && s_[i] != '/') ++i;
        tag.name = s_.substr(nameStart, i - nameStart);
        tag.selfClosing = end > pos_ + 1 && s_[end - 1] == '/' && !tag.closing;
        pos_ = end + 1;
        if (tag.name.empty()) return fail("tag without a name");
        return true;
    }

    // Collects text up to the next tag and leaves the cursor on its '<', ready for expectClosing.
    // Comments inside are dropped: ab<!-- x -->cd reads as abcd.
    bool readText(std::string& out) {
        out.clear();
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    std::size_t end = s_.find("]]>", pos_ + 9);
                    if (end == std::string::npos) return fail("unterminated CDATA");
                    // The nines are the length of the opening mark. The section is copied raw,
                    // with no entities decoded.
                    out.append(s_, pos_ + 9, end - pos_ - 9);
                    pos_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    std::size_t end = s_.find("-->", pos_ + 4);
                    if (end == std::string::npos) return fail("unterminated comment");
                    pos_ = end + 3;
                    continue;
                }
                return true;
            }
            if (c == '&') {
                // Moves the cursor by at least one character on each path, so this loop cannot
                // stall.
                decodeEntity(out);
                continue;
            }
            out += c;
            ++pos_;
        }
        return fail("unexpected end of file in text");
    }

    void decodeEntity(std::string& out) {
        std::size_t semi = s_.find(';', pos_);
        // At most 11 characters may stand between & and ; for an entity. A lone & as in R & D is
        // therefore kept as a plain character.
        if (semi == std::string::npos || semi - pos_ > 12) {
            out += '&';
            ++pos_;
            return;
        }
        std::string name = s_.substr(pos_ + 1, semi - pos_ - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // The digits start after # or #x: &#65; and &#x41; both give A.
            const char* digits = name.c_str() + (hex ? 2 : 1);
            char* stop = nullptr;
            unsigned long cp = std::strtoul(digits, &stop, hex ? 16 : 10);
            // &#x; has no digits and &#12a; has a stray letter. Both are kept as written: the &
            // goes out here, the rest is read as ordinary text.
            if (*digits == '\0' || *stop != '\0') {
                out += '&';
                ++pos_;
                return;
            }
            appendUtf8(out, cp);
        } else {
            // Unknown entity: keep it as written.
            out += '&';
            ++pos_;
            return;
        }
        pos_ = semi + 1;
    }

    bool expectClosing(const std::string& name) {
        Tag tag;
        if (!readTag(tag)) return false;
        // An element nested inside a text element also ends here, as an opening tag where the
        // closing one is due.
        if (!tag.closing || tag.name != name) return fail("expected </" + name + ">");
        return true;
    }

    // The caller has already read the opening tag; this reads the rest, closing tag included. The
    // root has depth 0 and each container adds one, so depth 64 is still accepted and 65 fails.
    bool parseValue(const Tag& open, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const std::string& n = open.name;
        if (n == "dict" || n == "array") {
            const bool isDict = n == "dict";
            out.type = isDict ? Value::Type::Dict : Value::Type::Array;
            if (open.selfClosing) return true;
            // Stays false until the closing tag is seen, so an error deep inside leaves the mark
            // on each container that was still open.
            out.complete = false;
            for (;;) {
                skipMisc();
                Tag tag;
                if (!readTag(tag)) return false;
                if (tag.closing) {
                    if (tag.name != n) return fail("unexpected </" + tag.name + "> in <" + n + ">");
                    out.complete = true;
                    return true;
                }
                if (isDict) {
                    if (tag.name != "key") return fail("expected <key> in <dict>, found <" + tag.name + ">");
                    std::string key;
                    // <key/> is an empty key and has no closing tag to wait for.
                    if (!tag.selfClosing) {
                        if (!readText(key) || !expectClosing("key")) return false;
                    }
                    skipMisc();
                    Tag valueTag;
                    if (!readTag(valueTag)) return false;
                    if (valueTag.closing) return fail("key '" + key + "' without a value");
                    // Added first and filled in place, so a value that fails half way stays in the
                    // tree. The reference to the last entry holds, because the recursion adds only
                    // to that entry's own lists. Duplicate keys are all kept.
                    out.dict.emplace_back(key, Value());
                    if (!parseValue(valueTag, out.dict.back().second, depth + 1)) return false;
                } else {
                    out.array.emplace_back();
                    if (!parseValue(tag, out.array.back(), depth + 1)) return false;
                }
            }
        }
        if (n == "string" || n == "integer" || n == "real" || n == "date" || n == "data") {
            // Dates and data stay plain text and are not decoded. Digits are not checked here
            // either; a bad integer shows up only in asNumber.
            out.type = n == "integer" ? Value::Type::Integer : n == "real" ? Value::Type::Real : Value::Type::String;
            if (open.selfClosing) return true;
            return readText(out.text) && expectClosing(n);
        }
        if (n == "true" || n == "false") {
            out.type = Value::Type::Bool;
            out.boolean = n == "true";
            if (open.selfClosing) return true;
            // <true></true> counts the same as <true/>, and text in between is dropped.
            std::string ignored;
            return readText(ignored) && expectClosing(n);
        }
        return fail("unknown element <" + n + ">");
    }
};

// Takes the whole text or nothing: 12 with blanks around it passes, while 12px, a blank text, nan
// and an overflow such as 1e999 fail. On failure out is left untouched.
bool parseNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (!*begin) return false;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// A Value contains lists of Value, so these are defined here, where the type is complete.
Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Searches in file order, so the first of several equal keys wins. The pointer leads into dict and
// is good only until that list changes.
const Value* Value::find(const std::string& key) const {
    for (const auto& entry : dict)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool Value::asNumber(double& out) const {
    // Strings are let through on purpose: <string>12</string> reads as 12.
    if (type == Type::Bool || type == Type::Dict || type == Type::Array) return false;
    return parseNumber(text, out);
}

bool Value::asBool(bool& out) const {
    if (type == Type::Bool) {
        out = boolean;
        return true;
    }
    double v = 0;
    // An integer can stand for a bool, with 0 as false and any other number as true. Reals and
    // strings are refused, even when they hold a number.
    if (type == Type::Integer && asNumber(v)) {
        out = v != 0;
        return true;
    }
    return false;
}

ParseResult parse(const std::string& text) { return Parser(text).run(); }

// Reads text such as {{2,3},{40,50}} into exactly count numbers, here 4. Braces and commas only
// separate, so the nesting is not checked and {2,3,40,50} gives the same result.
bool parseNumbers(const std::string& text, int count, double out[]) {
    int found = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A token runs to the next brace or comma, not to the next blank: "1 , 2" gives two
        // numbers, while "1 2" is one token that parseNumber refuses.
        std::size_t end = i;
        while (end < text.size() && text[end] != '{' && text[end] != '}' && text[end] != ',') ++end;
        double v = 0;
        // The count is tested first, so a surplus number is not written past the end of out.
        // Numbers found before a failure are already stored, so out counts only when the result is
        // true.
        if (found >= count || !parseNumber(text.substr(i, end - i), v)) return false;
        out[found++] = v;
        i = end;
    }
    return found == count;
}

}  // namespace eng::plist
