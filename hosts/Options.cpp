/*
 * Turns the command line into an Options, on top of strict parsers for numbers, dates and sizes.
 * parseOptions builds two local tables, one for options with a value and one for plain flags,
 * whose entries refer straight to fields of the caller's Options. One loop over the arguments
 * fills those fields, and the checks between options follow once everything is read. The small
 * parsers write their results only on success, whereas a failed parseOptions can leave its Options
 * partly filled.
 */
#include "hosts/Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

#include "savedkeys/SavedKeys.h"

namespace host {

namespace {

// Inclusive, and the same for width and height.
constexpr int kMaxSide = 8192;

}  // namespace

bool parseLong(const std::string& text, long& value) {
    // Twenty characters hold the longest 64-bit value, -9223372036854775808, sign included. Longer
    // text is refused even if the excess is only leading zeros.
    if (text.empty() || text.size() > 20) return false;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    // strtol alone would skip leading spaces and stop quietly at the first stray character, so
    // everything after the sign is checked beforehand.
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    // strtol sets errno on overflow but never clears it; an old ERANGE left here would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    value = v;
    return true;
}

bool parseInt32(const std::string& text, int& value) {
    long v = 0;
    // Where long has 32 bits these comparisons cannot fail, and parseLong has already refused the
    // overflow.
    if (!parseLong(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = int(v);
    return true;
}

bool parseDate(const std::string& text, eng::CalendarDate& date) {
    const std::size_t a = text.find('/');
    // A missing first slash is carried on as npos, so one test below covers either slash missing;
    // the further find there refuses a third one.
    const std::size_t b = a == std::string::npos ? a : text.find('/', a + 1);
    if (b == std::string::npos || text.find('/', b + 1) != std::string::npos) return false;
    int d = 0, m = 0, y = 0;
    const std::string ds = text.substr(0, a), ms = text.substr(a + 1, b - a - 1), ys = text.substr(b + 1);
    // parseInt32 accepts a sign but a date must not, so +1/2/2024 ends here. Leading zeros are
    // allowed: 01/02/2024 is read as 1, 2, 2024.
    for (const std::string* s : {&ds, &ms, &ys})
        if (s->empty() || (*s)[0] == '-' || (*s)[0] == '+') return false;
    if (!parseInt32(ds, d) || !parseInt32(ms, m) || !parseInt32(ys, y)) return false;
    // The order matters: daysInMonth is asked only after the year and month are known to be in
    // range.
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > saved::daysInMonth(m, y)) return false;
    date = {d, m, y};
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    // Only the plus sign needs refusing here, since a negative side falls to the range test below.
    // A second x, as in 800x480x2, ends up in the height text and fails as a number.
    if (ws.empty() || hs.empty() || ws[0] == '+' || hs[0] == '+') return false;
    if (!parseInt32(ws, w) || !parseInt32(hs, h)) return false;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

// Written by hand, independently of the tables in parseOptions, so a new option has to be added in
// both places. The store commands appear only in this text: parseOptions would refuse "store" as
// an unexpected argument.
std::string usageText() {
    return "usage: coralnest [--data-dir DIR] [--assets DIR] [--headless] [--no-render] [--frames N]\n"
           "                 [--seed N] [--date D/M/YYYY] [--size WxH] [--script FILE] [--record FILE]\n"
           "                 [--screenshot PATH] [--mute] [--fullscreen] [--log FILE] [--help]\n"
           "                 [--start home|play] [--sandbox-store] [--replay FILE] [--frame-hash]\n"
           "                 [--autoplay] [--soak-report FILE] [--save-log FILE] [--timings] [--scale 1|2]\n"
           "       coralnest store dump [--data-dir DIR]\n"
           "       coralnest store set [--data-dir DIR] KEY TYPE VALUE    (TYPE: int, bool or string)\n"
           "\n"
           "  --data-dir DIR     where the saved game lives (default $XDG_DATA_HOME/coralnest,\n"
           "                     else ~/.local/share/coralnest)\n"
           "  --assets DIR       the asset folder (default: found next to the program)\n"
           "  --headless         no window: fixed 1/60 s steps as fast as possible, drawn offscreen\n"
           "  --no-render        headless without any drawing (logic only)\n"
           "  --frames N         stop after N frames\n"
           "  --seed N           seed the random generator with N instead of the clock\n"
           "  --date D/M/YYYY    the calendar date the game sees\n"
           "  --size WxH         window or offscreen size in pixels (headless default 800x480)\n"
           "  --script FILE      play timed input from FILE\n"
           "  --record FILE      write this session's input to FILE in the script format\n"
           "  --screenshot PATH  write the last frame as PNG\n"
           "  --mute             no sound\n"
           "  --fullscreen       start in full screen (F11 toggles)\n"
           "  --log FILE         also write the debug log to FILE\n"
           "  --start home|play  the first scene (default home)\n"
           "  --sandbox-store    top-ups succeed at once (test purchases)\n"
           "  --replay FILE      play a --record recording back with its seed, date and start,\n"
           "                     for as many frames as it ran (the data folder must hold the\n"
           "                     saved game it started from)\n"
           "  --frame-hash       print a hash of the last frame's pixels (\"frame-hash: ...\")\n"
           "  --autoplay         a bot plays the game through the touch screen\n"
           "  --soak-report FILE watch a long run for growing counts and unexplained balance\n"
           "                     changes; one line per second to FILE, failure status if any\n"
           "  --save-log FILE    write every group of saved keys to FILE before it is saved\n"
           "                     (for crash tests)\n"
           "  --timings          print the time to the first home and play frames and the peak\n"
           "                     memory at the end\n"
           "  --scale 1|2        draw with the 1x or the 2x art whatever the size (by default\n"
           "                     the 2x art above 1.25 pixels per design unit)\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    using Setter = std::function<bool(const std::string&)>;
    // Makes a setter for a text field. An empty value is refused, because an empty field already
    // means that the option was not given.
    auto text = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    // Each setter stores the value and returns whether it is acceptable. A repeated option simply
    // overwrites, so --frames 10 --frames 20 leaves 20. A negative --frames is refused, which
    // means that "no limit" is had only by leaving the option out.
    const std::map<std::string, Setter> withValue = {
        {"--data-dir", text(o.dataDir)},
        {"--assets", text(o.assetsDir)},
        {"--script", text(o.script)},
        {"--replay", text(o.replay)},
        {"--soak-report", text(o.soakReport)},
        {"--save-log", text(o.saveLog)},
        {"--record", text(o.record)},
        {"--screenshot", text(o.screenshot)},
        {"--log", text(o.log)},
        {"--frames", [&o](const std::string& v) { return parseLong(v, o.frames) && o.frames >= 0; }},
        {"--seed", [&o](const std::string& v) { return o.hasSeed = parseLong(v, o.seed); }},
        {"--date", [&o](const std::string& v) { return o.hasDate = parseDate(v, o.date); }},
        {"--size", [&o](const std::string& v) { return o.hasSize = parseSize(v, o.width, o.height); }},
        {"--scale",
         [&o](const std::string& v) {
             // The text is compared as it stands, so "02" is refused. 0 marks a bad value here,
             // and the automatic choice it stands for in Options cannot be asked for by number.
             o.scale = v == "1" ? 1 : v == "2" ? 2 : 0;
             return o.scale != 0;
         }},
        {"--start",
         [&o](const std::string& v) {
             o.start = v;
             return v == "home" || v == "play";
         }},
    };
    // Flags can only be switched on, and repeating one changes nothing. --help is stored like the
    // others and does not stop the parsing, so a later mistake still makes the whole call fail.
    const std::map<std::string, bool*> flags = {
        {"--headless", &o.headless},     {"--no-render", &o.noRender}, {"--mute", &o.mute},
        {"--fullscreen", &o.fullscreen}, {"--help", &o.help},          {"--sandbox-store", &o.sandboxStore},
        {"--frame-hash", &o.frameHash},  {"--autoplay", &o.autoplay},  {"--timings", &o.timings},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            const std::size_t eq = name.find('=');
            // Splitting at the first equals sign lets the value contain more of them: --log=a=b
            // gives the name --log and the value a=b.
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        if (auto f = flags.find(name); f != flags.end()) {
            // inlineValue is tested rather than the value's text, so that --mute= is refused as
            // well as --mute=1.
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            *f->second = true;
            continue;
        }
        auto s = withValue.find(name);
        if (s == withValue.end()) {
            error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"";
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, which is what makes --seed -5
            // work. Advancing i keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (!s->second(value)) {
            error = "bad value for " + name + ": \"" + value + "\"";
            return false;
        }
    }
    // These checks wait until the loop is over, so the order of the options on the command line
    // makes no difference.
    if (o.noRender) o.headless = true;
    if (o.noRender && !o.screenshot.empty()) {
        error = "--screenshot needs drawing; it cannot be used with --no-render";
        return false;
    }
    if (o.noRender && o.frameHash) {
        error = "--frame-hash needs drawing; it cannot be used with --no-render";
        return false;
    }
    // With both --script and --autoplay present, the message names only --autoplay.
    if (!o.replay.empty() && (!o.script.empty() || o.autoplay)) {
        error = std::string("--replay plays its own input; it cannot be used with ") +
                (o.autoplay ? "--autoplay" : "--script");
        return false;
    }
    return true;
}

}  // namespace host
