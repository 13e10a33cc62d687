/*
 * Reads a file whole into a string in 64 KiB pieces, giving up at the first piece that would pass
 * the byte limit, so the text never grows beyond it. Every failure leaves the text empty and a
 * one-line message in the error string.
 */
#include "hosts/InputFile.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

bool readInputFile(const std::string& path, const char* what, std::string& text, std::string& error,
                   std::size_t maxBytes) {
    text.clear();
    struct stat info {};
    // On Linux fopen can open a folder for reading and only the read then fails, so folders are
    // caught here. A failed stat falls through and lets fopen supply the reason.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = std::string(what) + " " + path + " is a folder, not a file";
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = std::string("cannot read the ") + what + " " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0) {
            if (text.size() + got > maxBytes) {
                text.clear();
                error = std::string(what) + " " + path + " is larger than the limit of " +
                        std::to_string(maxBytes >> 20) + " MB";
                return false;
            }
            text.append(buffer, got);
        }
        // A short read means end of file or a read error; ferror below tells them apart.
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {
        text.clear();
        error = std::string("cannot read the ") + what + " " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace host
