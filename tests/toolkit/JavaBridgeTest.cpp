/*
 * Checks the bridge between the game and Java in both directions without a Java VM. Outbound calls
 * go through WHelperAndroid to the backend that is set, either one that records them or the
 * desktop one, which logs them and can answer a top-up. Inbound results wait in a shared queue
 * until a frame or an immediate delivery hands them to the running scene or one of its layers.
 * Backend and queue outlast a test, so the fixture clears both. The last tests cover money sums
 * that stop at the int limits and the UTF-8 and UTF-16 conversions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "ToolkitFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "toolkit/DesktopJavaBackend.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/SafeMoney.h"
#include "toolkit/Utf16.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WJavaReceiver.h"

namespace {

using toolkit_test::LogCapture;

struct Received {
    std::vector<std::string> calls;
    // Filled by purchases only, so it can be shorter than calls.
    std::vector<std::thread::id> threads;
};

class ReceiverScene : public eng::Scene, public WJavaReceiver {
public:
    static ReceiverScene* create() { return eng::makePooled<ReceiverScene>(); }
    void keyOnSMSResult(int kind, int amount) override {
        got.calls.push_back("purchase " + std::to_string(kind) + " " + std::to_string(amount));
        got.threads.push_back(std::this_thread::get_id());
    }
    void onDeactive() override { got.calls.push_back("deactive"); }
    void onActive() override { got.calls.push_back("active"); }
    Received got;
};

class ReceiverLayer : public eng::Layer, public WJavaReceiver {
public:
    static ReceiverLayer* create() { return eng::makePooled<ReceiverLayer>(); }
    // Packs both arguments into one number: kind 1 with amount 15 becomes 1015.
    void keyOnSMSResult(int kind, int amount) override { calls.push_back(kind * 1000 + amount); }
    std::vector<int> calls;
};

// Writes each call as class, method and signature run together, then a space and the readable
// form. The list belongs to the test, so no call may come through once the test body has ended.
class RecordingBackend : public JavaBackend {
public:
    explicit RecordingBackend(std::vector<std::string>* out) : out_(out) {}
    void callVoid(const std::string& cls, const std::string& method, const std::string& signature,
                  const std::vector<JavaArg>& args) override {
        out_->push_back(cls + "." + method + signature + " " + describeJavaCall(method, args));
    }
    std::string callString(const std::string& cls, const std::string& method, const std::string& signature,
                           const std::vector<JavaArg>& args) override {
        out_->push_back(cls + "." + method + signature + " " + describeJavaCall(method, args));
        return "answer";
    }

private:
    std::vector<std::string>* out_;
};

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        // Runs after the reset, when no scene is left, so results from an earlier test cannot
        // reach the scene made below.
        java_inbound::drain();
        scene = ReceiverScene::create();
        eng::Director::instance().runWithScene(scene.get());
        // One frame lets the scene become the running one before a test delivers anything to it.
        testing_support::stepFrames(1);
        java_inbound::installFrameDrain();
    }
    void TearDown() override {
        // Dropping the backend first means nothing can post a new result while the queue is
        // emptied and the scene goes away.
        WHelperAndroid::getInstance()->setBackend(nullptr);
        java_inbound::drain();
        scene.reset();
        testing_support::resetEngine();
    }
    static WHelperAndroid& bridge() { return *WHelperAndroid::getInstance(); }
    eng::RefPtr<ReceiverScene> scene;
};

TEST_F(JavaBridgeTest, EachOverloadHasItsSignature) {
    std::vector<std::string> calls;
    bridge().setBackend(std::make_unique<RecordingBackend>(&calls));
    bridge().callFunctionToJava(kJavaBridgeClass, "hideAdmob");
    bridge().callFunctionToJava("C", "text", std::string("a"));
    // Converting a pointer to bool is a standard conversion and ranks above the one to
    // std::string, so without an overload for literals this call would pick the flag version.
    bridge().callFunctionToJava("C", "literal", "b");  // a literal is text, not a flag
    bridge().callFunctionToJava("C", "flag", true);
    bridge().callFunctionToJava("C", "showTopUp", 1, 3);
    bridge().callFunctionToJava("C", "three", "x", "y", "z");
    EXPECT_EQ(bridge().getStringToJava("C", "get"), "answer");
    EXPECT_EQ(bridge().getStringToJava("C", "echo", "q"), "answer");
    const std::vector<std::string> expected = {
        std::string(kJavaBridgeClass) + ".hideAdmob()V hideAdmob()",
        "C.text(Ljava/lang/String;)V text(\"a\")",
        "C.literal(Ljava/lang/String;)V literal(\"b\")",
        "C.flag(Z)V flag(true)",
        "C.showTopUp(II)V showTopUp(1, 3)",
        "C.three(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V three(\"x\", \"y\", \"z\")",
        "C.get()Ljava/lang/String; get()",
        "C.echo(Ljava/lang/String;)Ljava/lang/String; echo(\"q\")",
    };
    EXPECT_EQ(calls, expected);
}

// With false the desktop backend only logs: a valid top-up brings no purchase even after three
// frames, and a string call answers with an empty string.
TEST_F(JavaBridgeTest, DesktopLogsEveryCallAndCreditsNothingByDefault) {
    LogCapture log;
    bridge().setBackend(std::make_unique<DesktopJavaBackend>(false));
    bridge().callFunctionToJava(kJavaBridgeClass, "showPopup");
    bridge().callFunctionToJava(kJavaBridgeClass, "showTopUp", 1, 2);
    EXPECT_EQ(bridge().getStringToJava(kJavaBridgeClass, "whatever"), "");
    testing_support::stepFrames(3);
    EXPECT_EQ(log.count("java call: showPopup()"), 1);
    EXPECT_EQ(log.count("java call: showTopUp(1, 2)"), 1);
    EXPECT_EQ(log.count("java call: whatever()"), 1);
    EXPECT_TRUE(scene->got.calls.empty());
}

TEST_F(JavaBridgeTest, SandboxStoreCreditsThePackOnTheNextFrame) {
    bridge().setBackend(std::make_unique<DesktopJavaBackend>(true));
    struct PackCase {
        int kind, pack;
        const char* credited;  // nullptr: nothing
    };
    // Kinds 0 and 1 have packs 1 to 3. A pack of 0 or 4, or kind 2, lies outside the table and
    // must bring nothing.
    const PackCase cases[] = {
        {0, 1, "purchase 0 300"}, {0, 2, "purchase 0 800"}, {0, 3, "purchase 0 1500"},
        {1, 1, "purchase 1 15"},  {1, 2, "purchase 1 40"},  {1, 3, "purchase 1 75"},
        {0, 4, nullptr},          {2, 1, nullptr},          {1, 0, nullptr},
    };
    for (const PackCase& c : cases) {
        scene->got.calls.clear();
        bridge().callFunctionToJava(kJavaBridgeClass, "showTopUp", c.kind, c.pack);
        EXPECT_TRUE(scene->got.calls.empty()) << "not during the call";
        testing_support::stepFrames(1);
        if (c.credited) {
            EXPECT_EQ(scene->got.calls, std::vector<std::string>{c.credited});
        } else {
            EXPECT_TRUE(scene->got.calls.empty()) << c.kind << "/" << c.pack;
        }
        // Two more frames show that a result is delivered once and not repeated.
        testing_support::stepFrames(2);
        EXPECT_EQ(scene->got.calls.size(), c.credited ? 1u : 0u);
    }
    // Other methods never buy anything.
    scene->got.calls.clear();
    bridge().callFunctionToJava(kJavaBridgeClass, "getFreeCoin");
    testing_support::stepFrames(2);
    EXPECT_TRUE(scene->got.calls.empty());
}

TEST_F(JavaBridgeTest, SandboxResultFromInsideAFrameWaitsForTheNext) {
    bridge().setBackend(std::make_unique<DesktopJavaBackend>(true));
    // A top-up asked for from a timer, in the middle of a frame.
    eng::Director::instance().getScheduler()->scheduleOnce(
        [](float) { WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "showTopUp", 0, 1); },
        scene.get(), "ask", 0.f);
    // The timer fires in this frame and posts its result, which must not arrive before the
    // following frame.
    testing_support::stepFrames(1);
    EXPECT_TRUE(scene->got.calls.empty());
    testing_support::stepFrames(1);
    EXPECT_EQ(scene->got.calls, std::vector<std::string>{"purchase 0 300"});
}

TEST_F(JavaBridgeTest, InboundFromAnotherThreadArrivesOnTheGameThread) {
    std::thread other([] {
        java_inbound::postDeactivate();
        java_inbound::postPurchaseResult(1, 40);
        java_inbound::postActivate();
    });
    // Joining first makes the count of 3 below certain. Nothing has arrived by then, because no
    // frame has run since the posts.
    other.join();
    EXPECT_TRUE(scene->got.calls.empty());
    EXPECT_EQ(java_inbound::pending(), 3);
    testing_support::stepFrames(1);
    EXPECT_EQ(scene->got.calls, (std::vector<std::string>{"deactive", "purchase 1 40", "active"}));
    // Three calls arrived, but only the purchase notes its thread.
    ASSERT_EQ(scene->got.threads.size(), 1u);
    EXPECT_EQ(scene->got.threads[0], std::this_thread::get_id());
}

// No frame is stepped here. The posted purchase still comes first, so an immediate delivery has to
// empty the queue before it hands over its own call.
TEST_F(JavaBridgeTest, ImmediateDeliveryKeepsTheOrder) {
    java_inbound::postPurchaseResult(0, 5);
    java_inbound::deliverDeactivate();
    java_inbound::deliverPurchaseResult(1, 6);
    java_inbound::deliverActivate();
    EXPECT_EQ(scene->got.calls, (std::vector<std::string>{"purchase 0 5", "deactive", "purchase 1 6", "active"}));
}

// The values are passed on unchanged, and two of the three calls also leave a log line. A receiver
// therefore has to check the kind and limit the sum itself.
TEST_F(JavaBridgeTest, HostileValuesReachTheReceiverLogged) {
    LogCapture log;
    java_inbound::deliverPurchaseResult(7, 100);
    java_inbound::deliverPurchaseResult(0, -5);
    java_inbound::deliverPurchaseResult(1, INT_MAX);
    EXPECT_EQ(scene->got.calls,
              (std::vector<std::string>{"purchase 7 100", "purchase 0 -5", "purchase 1 " + std::to_string(INT_MAX)}));
    EXPECT_EQ(log.count("nothing to credit"), 2);
}

// The plain layer is passed over and the first layer that is a receiver gets the call, not the
// second. The fixture's own scene is still alive but no longer running, so it gets nothing.
TEST_F(JavaBridgeTest, ReceiverMayBeTheFirstLayer) {
    eng::Scene* plain = eng::Scene::create();
    eng::Layer* other = eng::Layer::create();
    eng::RefPtr<ReceiverLayer> layer(ReceiverLayer::create());  // outlives its scene below
    ReceiverLayer* second = ReceiverLayer::create();
    plain->addChild(other);
    plain->addChild(layer.get());
    plain->addChild(second);
    eng::Director::instance().replaceScene(plain);
    testing_support::stepFrames(1);
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(layer->calls, std::vector<int>{1015});
    EXPECT_TRUE(second->calls.empty());
    EXPECT_TRUE(scene->got.calls.empty());

    // A scene without any receiver drops the call.
    eng::Director::instance().replaceScene(eng::Scene::create());
    testing_support::stepFrames(1);
    EXPECT_EQ(java_inbound::findReceiver(), nullptr);
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(layer->calls.size(), 1u);
}

TEST(SafeMoney, Saturates) {
    struct Case {
        int balance;
        long long amount;
        int sum;
        int purchase;
    };
    // addSaturated stops at the int limits, and addPurchase also ignores negative amounts: 100 and
    // -50 give 50 for the first and 100 for the second. Adding 100 to LLONG_MAX would overflow
    // even a long long, so doing the sum in the wider type is not enough on its own.
    const Case cases[] = {
        {500, 300, 800, 800},
        {INT_MAX - 1, 10, INT_MAX, INT_MAX},
        {2000000000, 2000000000, INT_MAX, INT_MAX},
        {100, LLONG_MAX, INT_MAX, INT_MAX},
        {100, -50, 50, 100},  // a purchase never takes money away
        {INT_MIN + 1, -10, INT_MIN, INT_MIN + 1},
        {-100, LLONG_MIN, INT_MIN, -100},
        {7, 0, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addSaturated(c.balance, c.amount), c.sum) << c.balance << " + " << c.amount;
        EXPECT_EQ(addPurchase(c.balance, c.amount), c.purchase) << c.balance << " + " << c.amount;
    }
    EXPECT_TRUE(isKnownPurchaseKind(0));
    EXPECT_TRUE(isKnownPurchaseKind(1));
    EXPECT_FALSE(isKnownPurchaseKind(2));
    EXPECT_FALSE(isKnownPurchaseKind(-1));
}

TEST(Utf16, RoundTripAndRepair) {
    const std::string texts[] = {"", "showTopUp", "Ti\xe1\xbb\x81n c\xc3\xa1", "\xf0\x9f\x90\x9f fish"};
    for (const std::string& t : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    // The fish is U+1F41F, above U+FFFF, so UTF-16 needs the two units D83D and DC1F.
    EXPECT_EQ(utf8ToUtf16("\xf0\x9f\x90\x9f").size(), 2u);  // a surrogate pair
    // Broken bytes become U+FFFD, the rest survives.
    EXPECT_EQ(utf8ToUtf16("a\xff"
                          "b"),
              (std::u16string{u'a', 0xFFFD, u'b'}));
    // A sequence cut short after two of its three bytes gives one replacement character, not one
    // for each byte.
    EXPECT_EQ(utf8ToUtf16("a\xe1\x80"), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(utf8ToUtf16("\xc0\x80"), (std::u16string{0xFFFD}));           // overlong NUL
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xef\xbf\xbdx");  // lone surrogate
}

}  // namespace
