/*
 * Logs each outbound call and, with the sandbox store on, turns a top-up request into a purchase
 * result that goes back through the inbound queue.
 */
#include "toolkit/DesktopJavaBackend.h"

#include "engine/Log.h"
#include "toolkit/JavaInbound.h"

int DesktopJavaBackend::packageAmount(int kind, int pack) {
    static constexpr int kMoney[3] = {300, 800, 1500};
    static constexpr int kCoins[3] = {15, 40, 75};
    // Packs count from 1, so this check also guards the index below: kind 1, pack 2 reads
    // kCoins[1], which is 40.
    if (pack < 1 || pack > 3) return 0;
    if (kind == 0) return kMoney[pack - 1];
    if (kind == 1) return kCoins[pack - 1];
    return 0;
}

void DesktopJavaBackend::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                                  const std::vector<JavaArg>& args) {
    ENG_LOG("java call: %s", describeJavaCall(method, args).c_str());
    // The size check keeps both reads below in range. std::get<int> throws if an argument holds
    // another type.
    if (!sandboxStore_ || method != "showTopUp" || signature != "(II)V" || args.size() != 2) return;
    const int kind = std::get<int>(args[0]);
    const int pack = std::get<int>(args[1]);
    const int amount = packageAmount(kind, pack);
    if (amount <= 0) {
        ENG_LOG("sandbox store: no package %d of kind %d; nothing bought", pack, kind);
        return;
    }
    ENG_LOG("sandbox store: package %d of kind %d bought, %d credited next frame", pack, kind, amount);
    // The result is only queued, so callVoid returns before the receiver hears of it.
    java_inbound::postPurchaseResultNextFrame(kind, amount);
}

std::string DesktopJavaBackend::callString(const std::string& className, const std::string& method,
                                           const std::string& signature, const std::vector<JavaArg>& args) {
    ENG_LOG("java call: %s", describeJavaCall(method, args).c_str());
    return "";
}
