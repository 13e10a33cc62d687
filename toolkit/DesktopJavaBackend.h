#pragma once
// The bridge without a Java VM: every outbound call becomes one log line
// ("java call: showTopUp(1, 2)"). With the sandbox store, a "showTopUp"(kind,
// pack) is answered on the next frame, on the game thread, by a successful
// purchase of that pack's amount; without it nothing is ever credited.

#include "toolkit/JavaBackend.h"

class DesktopJavaBackend : public JavaBackend {
public:
    explicit DesktopJavaBackend(bool sandboxStore) : sandboxStore_(sandboxStore) {}
    void callVoid(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<JavaArg>& args) override;
    std::string callString(const std::string& className, const std::string& method, const std::string& signature,
                           const std::vector<JavaArg>& args) override;
    bool isSandboxStore() const { return sandboxStore_; }

    // The top-up packages: kind 0 money 300 / 800 / 1500, kind 1 coins 15 / 40 / 75
    // for packs 1-3; 0 for anything else.
    static int packageAmount(int kind, int pack);

private:
    bool sandboxStore_;
};
