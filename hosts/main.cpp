// coralnest: the desktop and headless host of the game.
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/Game.h"
#include "hosts/Options.h"
#include "hosts/StoreCommand.h"
#include "hosts/diagnostics/Timings.h"

int main(int argc, char** argv) {
    // Comes first because this call fixes the moment that the startup time is measured from.
    host::Timings::markProcessStart();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // "store" counts only as the first argument; what follows it goes to the store command and
    // never reaches parseOptions.
    if (!args.empty() && args[0] == "store") return host::runStoreCommand({args.begin() + 1, args.end()});

    host::Options options;
    std::string error;
    // Bad options end with status 2 before the game starts.
    if (!host::parseOptions(args, options, error)) {
        std::fprintf(stderr, "coralnest: %s\n(coralnest --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::usageText().c_str(), stdout);
        return 0;
    }
    return host::runGame(options);
}
