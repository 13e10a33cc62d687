/*
 * Turns a method name and its arguments into readable text, testing each argument for string, then
 * bool, then int.
 */
#include "toolkit/JavaBackend.h"

std::string describeJavaCall(const std::string& method, const std::vector<JavaArg>& args) {
    std::string out = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            // Quotes inside the text are not escaped.
            out += '"' + *text + '"';
        } else if (const auto* flag = std::get_if<bool>(&args[i])) {
            out += *flag ? "true" : "false";
        } else {
            out += std::to_string(std::get<int>(args[i]));
        }
    }
    return out + ")";
}
