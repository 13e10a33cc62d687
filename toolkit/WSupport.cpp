/*
 * Prepares pictures for sprites and does the toolkit's angle, number and text conversions. The
 * picture checks also load: a name that passes is in the frame or texture cache, ready for the
 * lookup that follows. Bearings are clockwise from up both when measured and when turned back into
 * points, so getDirectionByRotate and getPointInCircle undo each other. The only state kept
 * between calls is the set of missing names already logged.
 */
#include "toolkit/WSupport.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"
#include "toolkit/TERNSupport.h"

namespace {
// A missing picture is reported once per name, not on every frame that asks for it.
void reportMissing(const char* check, const std::string& name) {
    static std::unordered_set<std::string> reported;
    // The check's name is part of the key, so one missing picture can be logged once by each check
    // that misses it.
    if (reported.insert(std::string(check) + '\n' + name).second) ENG_LOG("Error '%s': %s", check, name.c_str());
}
}  // namespace

bool WSupport::checkTextureCache(const std::string& name, bool log) {
    if (name.empty()) return false;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    if (frames.hasFrame(name)) return true;
    if (eng::FileUtils::instance().isFileExist(name)) {
        eng::TextureCache& textures = eng::TextureCache::instance();
        if (eng::Texture2D* texture = textures.addImage(name)) {
            // Holds the texture until this block ends, so it cannot be freed while the frame is
            // made and the cache lets go of it.
            eng::RefPtr<eng::Texture2D> keep(texture);
            if (eng::SpriteFrame* frame = eng::SpriteFrame::create(texture)) {
                frames.addSpriteFrame(frame, name);
                // The frame keeps the texture alive; the texture cache need not list it twice.
                textures.removeTexture(texture);
                return true;
            }
        }
    }
    if (log) reportMissing("checkTextureCache", name);
    return false;
}

bool WSupport::checkTextureFile(const std::string& name, bool log) {
    if (name.empty()) return false;
    if (eng::FileUtils::instance().isFileExist(name) && eng::TextureCache::instance().addImage(name)) return true;
    if (log) reportMissing("checkTextureFile", name);
    return false;
}

eng::Animate* WSupport::createAnimateFrom(const std::string& format, int first, int last, float delay, bool log) {
    std::vector<eng::SpriteFrame*> collected;
    // With first 1, last 5 and frame 3 missing, frames 1 and 2 are played; a last below first
    // collects nothing.
    for (int i = first; i <= last; ++i) {
        const std::string name = formatName(format, i);
        if (!checkTextureCache(name, log)) {
            if (log) reportMissing("createAnimateFrom", name);
            break;
        }
        collected.push_back(eng::SpriteFrameCache::instance().getSpriteFrameByName(name));
    }
    return eng::Animate::create(eng::Animation::create(collected, delay, 1));
}

bool WSupport::equalRect(const eng::Rect& a, const eng::Rect& b) {
    // 3.2 and 3.9 are the same, 2.9 and 3.0 are not; -0.5 and 0.5 both become zero and match.
    auto same = [](float p, float q) { return std::trunc(p) == std::trunc(q); };
    return same(a.getMaxX(), b.getMaxX()) && same(a.getMinX(), b.getMinX()) && same(a.getMaxY(), b.getMaxY()) &&
           same(a.getMinY(), b.getMinY());
}

bool WSupport::equalVec2(const eng::Vec2& a, const eng::Vec2& b) {
    return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y);
}

float WSupport::getDirectionByRotate(const eng::Vec2& from, const eng::Vec2& to) {
    return getDirectionByRotate(from.x, from.y, to.x, to.y);
}

float WSupport::getDirectionByRotate(float x1, float y1, float x2, float y2) {
    // x difference first: measured from straight up, clockwise.
    return std::atan2(x2 - x1, y2 - y1) * 180.f / PI;
}

eng::Vec2 WSupport::getPointInCircle(const eng::Vec2& centre, float radius, float angle) {
    return getPointInCircle(centre.x, centre.y, radius, angle);
}

eng::Vec2 WSupport::getPointInCircle(float cx, float cy, float radius, float angle) {
    const double a = static_cast<double>(angle) * static_cast<double>(PI) / 180.0;
    // Sine goes with x and cosine with y because the angle starts at up: radius 10 at 90 degrees
    // lands 10 to the right.
    return eng::Vec2(cx + radius * static_cast<float>(std::sin(a)), cy + radius * static_cast<float>(std::cos(a)));
}

float WSupport::countDistance(const eng::Vec2& a, const eng::Vec2& b) { return countDistance(a.x, a.y, b.x, b.y); }

float WSupport::countDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

std::string WSupport::convertIntToString(unsigned value) { return std::to_string(static_cast<int>(value)); }

std::string WSupport::convertMoneyAndAddDot(unsigned value) {
    const std::string text = convertIntToString(value);
    // The sign is taken off first so that getMoneyDot gets digits only: 4294966062 prints as
    // -1234, and "1234" is passed on.
    if (!text.empty() && text[0] == '-') return "-" + TERNSupport::getMoneyDot(text.substr(1));
    return TERNSupport::getMoneyDot(text);
}

std::string WSupport::convertMoneyAndAddText(unsigned value) {
    unsigned q = value;
    unsigned r = 0;
    int k = 0;
    // Divides until at most four digits are left, keeping just the last remainder: 123456789
    // becomes 123456, then 123 with r 456, giving "123.45M". 1234567 stops at 1234 with r 567,
    // giving "1234.56K".
    while (q > 9999) {
        r = q % 1000;
        q /= 1000;
        ++k;
    }
    if (k == 0) return convertIntToString(value);
    std::string out = convertIntToString(q);
    // Hundredths are cut off, not rounded, and need their leading zero: 10050 gives "10.05K",
    // while 10009 has less than one hundredth and gives "10K".
    if (r > 9) {
        const unsigned hundredths = r / 10;
        out += '.';
        if (hundredths < 10) out += '0';
        out += std::to_string(hundredths);
    }
    out += k == 1 ? "K" : k == 2 ? "M" : "B";
    return out;
}

int WSupport::convertStringToInt(const std::string& text) {
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Text too long even for long long comes back from strtoll as that type's limit, so these two
    // tests catch it as well.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void WSupport::replaceString(std::string& text, const std::string& from, const std::string& to, int count) {
    // An empty string is found at every position, so the loop below would never end.
    if (from.empty()) return;
    if (count == -1) {
        std::size_t pos = 0;
        while ((pos = text.find(from, pos)) != std::string::npos) {
            text.replace(pos, from.size(), to);
            // Steps over the inserted text; otherwise replacing "a" with "aa" would go on forever.
            pos += to.size();
        }
        return;
    }
    // Inserted text can match again here: "abb" with "ab" to "a" and count 2 ends as "a", while
    // count -1 gives "ab".
    for (int i = 0; i < count; ++i) {
        const std::size_t pos = text.find(from);
        if (pos == std::string::npos) return;
        text.replace(pos, from.size(), to);
    }
}

std::string WSupport::addSpaceInStdString(const std::string& text, int n) {
    if (n <= 0) return text;
    std::string out;
    out.reserve(text.size() + text.size() / static_cast<std::size_t>(n) + 1);
    int run = 0;
    for (char c : text) {
        out += c;
        if (c == ' ') {
            run = 0;
            continue;
        }
        // The space follows the run at once, even at the end of the text: "abcd" with n 2 gives
        // "ab cd ".
        if (++run == n) {
            out += ' ';
            run = 0;
        }
    }
    return out;
}

std::vector<int> WSupport::convertStringtoVectorInt(const std::string& text) {
    // The added comma lets the last number pass the same terminator test as the others.
    const std::string s = text + ",";
    std::vector<int> out;
    const char* p = s.c_str();
    while (*p) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // An item must be a whole number followed directly by a comma: "4,7x,6" gives {4}. The int
        // limits matter where long is wider than int, since ERANGE covers only long.
        if (end == p || errno == ERANGE || v > INT_MAX || v < INT_MIN || *end != ',') break;
        out.push_back(static_cast<int>(v));
        p = end + 1;
    }
    return out;
}

// No values give an empty string; convertStringtoVectorInt reads the result back, stopping at the
// empty item after the last comma.
std::string WSupport::convertVectorIntToString(const std::vector<uint8_t>& values) {
    std::string out;
    for (uint8_t v : values) {
        out += std::to_string(static_cast<int>(v));
        out += ',';
    }
    return out;
}
