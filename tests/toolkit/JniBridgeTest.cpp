// The JNI backend against a real Java VM: the bridge class and a recorder are
// compiled by the build (java_classes.cmake); the VM is started here through
// the invocation API. Skipped where no JDK was found.

#include <gtest/gtest.h>

#if defined(CORALNEST_HAVE_JNI) && defined(CORALNEST_TEST_LIBJVM) && defined(CORALNEST_TEST_JAVA_CLASSES)

#include <dlfcn.h>
#include <jni.h>

#include <filesystem>
#include <thread>

#include "ToolkitFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/TestSupport.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/JniJavaBackend.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WJavaReceiver.h"

namespace {

// JNI names classes with slashes instead of dots. The recorder notes the calls it gets and returns
// them through its "calls" method.
constexpr const char* kRecorder = "org/coralnest/test/BridgeRecorder";

// One VM per process: the invocation API cannot make a second one.
struct VmState {
    // Null means that the VM cannot be used, and why then holds the text shown when a test is
    // skipped.
    JavaVM* vm = nullptr;
    std::string why;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, whereas Clang answers through
// __has_feature.
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query sits in a nested #if because a preprocessor that lacks __has_feature could not parse
// it next to defined().
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

VmState& vmState() {
    // A function-local static runs the lambda once, on first use. A failure is kept as well, so
    // later tests skip with the same reason instead of trying again.
    static VmState state = [] {
        VmState s;
        if (kUnderSanitizer) {
            // The leak checker cannot stop the VM's threads at exit and aborts the run.
            s.why = "the Java VM does not run under the address sanitizer's leak checker";
            return s;
        }
        if (!std::filesystem::exists(CORALNEST_TEST_JAVA_CLASSES "/.stamp")) {
            s.why = "the Java classes were not compiled";
            return s;
        }
        // The handle is not closed, because the VM's code has to stay loaded for the rest of the
        // process.
        void* lib = dlopen(CORALNEST_TEST_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        if (!lib) {
            s.why = std::string("no libjvm: ") + dlerror();
            return s;
        }
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        // Looked up at run time, so the test program does not need to be linked against libjvm.
        auto create = reinterpret_cast<CreateVm>(dlsym(lib, "JNI_CreateJavaVM"));
        if (!create) {
            s.why = "libjvm has no JNI_CreateJavaVM";
            return s;
        }
        // The options below point into these four strings, so they have to stay alive and
        // unchanged until create returns.
        std::string classPath = "-Djava.class.path=" CORALNEST_TEST_JAVA_CLASSES;
        // Keeps the VM from taking over signals that the test process may handle itself.
        std::string noSignals = "-Xrs";
        std::string noPerfData = "-XX:-UsePerfData";
        std::string serialGc = "-XX:+UseSerialGC";
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {noSignals.data(), nullptr},
                                  {noPerfData.data(), nullptr},
                                  {serialGc.data(), nullptr}};
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        // Has to match the number of entries in options.
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being ignored.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (create(&s.vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            // Clears whatever the failed call may have stored, since the fixture takes a non-null
            // vm as usable.
            s.vm = nullptr;
            s.why = "JNI_CreateJavaVM failed";
        }
        return s;
    }();
    return state;
}

// Notes each call as text, and the thread for purchases only, so the two lists can differ in
// length.
class ReceiverScene : public eng::Scene, public WJavaReceiver {
public:
    static ReceiverScene* create() { return eng::makePooled<ReceiverScene>(); }
    void keyOnSMSResult(int kind, int amount) override {
        calls.push_back("purchase " + std::to_string(kind) + " " + std::to_string(amount));
        threads.push_back(std::this_thread::get_id());
    }
    void onDeactive() override { calls.push_back("deactive"); }
    void onActive() override { calls.push_back("active"); }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm = vmState().vm;
        // The skip leaves SetUp at once, so the engine is not reset and no scene or backend is
        // made.
        if (!vm) GTEST_SKIP() << vmState().why;
        testing_support::resetEngine();
        java_inbound::drain();
        scene = ReceiverScene::create();
        eng::Director::instance().runWithScene(scene.get());
        testing_support::stepFrames(1);
        // Unlike the queue's frame drain, which the inbound test installs itself, the backend is
        // needed by each test here.
        install(true);
    }
    // Also runs after a skipped SetUp, when vm and scene are null, so nothing here may use them
    // without a check.
    void TearDown() override {
        WHelperAndroid::getInstance()->setBackend(nullptr);
        java_inbound::drain();
        scene.reset();
        testing_support::resetEngine();
    }

    JNIEnv* env() {
        // GetEnv gives an environment only on a thread attached to the VM. The thread that created
        // the VM is attached, and the tests call this from their main thread.
        JNIEnv* e = nullptr;
        vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
        return e;
    }

    // A JNI backend with the system class loader (as an app passes its own) or with FindClass.
    void install(bool withLoader) {
        JNIEnv* e = env();
        jobject loader = nullptr;
        if (withLoader) {
            jclass loaderClass = e->FindClass("java/lang/ClassLoader");
            jmethodID getSystem =
                e->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
            loader = e->CallStaticObjectMethod(loaderClass, getSystem);
            e->DeleteLocalRef(loaderClass);
        }
        auto made = std::make_unique<JniJavaBackend>(vm, loader);
        // Taken before the move below hands the object to the bridge. The pointer does not own it
        // and is good only while that backend stays set.
        backend = made.get();
        // The local reference goes only after the constructor has had the loader.
        if (loader) e->DeleteLocalRef(loader);
        bridge().setBackend(std::move(made));
        // Sent through the new backend, so the recorder is set up before the test makes its own
        // calls.
        bridge().callFunctionToJava(kRecorder, "install");
    }

    static WHelperAndroid& bridge() { return *WHelperAndroid::getInstance(); }
    // The recorder joins its entries with ';', which lets one comparison check both the calls and
    // their order.
    std::string recorded() { return bridge().getStringToJava(kRecorder, "calls"); }

    JavaVM* vm = nullptr;
    JniJavaBackend* backend = nullptr;
    eng::RefPtr<ReceiverScene> scene;
};

// Goes through the real bridge class, and the recorder then shows what came out on the Java side.
// The top-up in the middle also proves that the two ints keep their order.
TEST_F(JniBridgeTest, EveryOutboundMethodArrives) {
    for (const char* method : {"hideAdmob", "showAdmob", "showPopup"})
        bridge().callFunctionToJava(kJavaBridgeClass, method);
    bridge().callFunctionToJava(kJavaBridgeClass, "showTopUp", 1, 3);
    for (const char* method : {"getFreeCoin", "voteGame", "moreGame"})
        bridge().callFunctionToJava(kJavaBridgeClass, method);
    EXPECT_EQ(recorded(), "hideAdmob();showAdmob();showPopup();showTopUp(1,3);getFreeCoin();voteGame();moreGame()");
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(JniBridgeTest, StringsFlagsAndResults) {
    const std::string text = "Ti\xe1\xbb\x81n \xf0\x9f\x90\x9f";  // "Tiền" and a fish: a surrogate pair in Java
    bridge().callFunctionToJava(kRecorder, "text", text);
    bridge().callFunctionToJava(kRecorder, "flag", true);
    bridge().callFunctionToJava(kRecorder, "flag", false);
    bridge().callFunctionToJava(kRecorder, "three", "a", "", "c");
    EXPECT_EQ(recorded(), "text(" + text + ");flag(true);flag(false);three(a,,c)");
    // Java counts UTF-16 units: T, i, the accented letter, n and the space make 5, and the fish
    // adds 2, hence 7.
    EXPECT_EQ(bridge().getStringToJava(kRecorder, "echo", text), "echo:" + text + ":7");
    EXPECT_EQ(bridge().getStringToJava(kRecorder, "nothing"), "");
    // Broken bytes reach Java repaired rather than aborting the VM.
    EXPECT_EQ(bridge().getStringToJava(kRecorder, "echo", "a\xff"), "echo:a\xef\xbf\xbd:2");
}

// JNI finds a method by its exact signature, so a known name with other arguments or another
// result type is as absent as an unknown one. A failed lookup leaves a Java exception pending, and
// few JNI calls are allowed until it is cleared. The check and the good call at the end show that
// the bridge is still usable.
TEST_F(JniBridgeTest, MissingClassMethodOrSignatureIsSkipped) {
    bridge().callFunctionToJava(kJavaBridgeClass, "noSuchMethod");
    bridge().callFunctionToJava("org/coralnest/NoSuchBridge", "hideAdmob");
    bridge().callFunctionToJava(kJavaBridgeClass, "showTopUp");        // exists, but takes two ints
    bridge().callFunctionToJava(kJavaBridgeClass, "hideAdmob", true);  // no (Z)V form
    EXPECT_EQ(bridge().getStringToJava(kJavaBridgeClass, "hideAdmob"), "");
    EXPECT_EQ(bridge().getStringToJava("org/coralnest/NoSuchBridge", "calls"), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    bridge().callFunctionToJava(kJavaBridgeClass, "hideAdmob");
    EXPECT_EQ(recorded(), "hideAdmob()");
}

TEST_F(JniBridgeTest, AThrowingMethodIsClearedAndLogged) {
    toolkit_test::LogCapture log;
    bridge().callFunctionToJava(kRecorder, "fail");
    EXPECT_FALSE(env()->ExceptionCheck());
    // One failure gives one log line, and the next call works as usual.
    EXPECT_EQ(log.count("threw"), 1);
    bridge().callFunctionToJava(kJavaBridgeClass, "moreGame");
    EXPECT_EQ(recorded(), "moreGame()");
}

TEST_F(JniBridgeTest, WorksWithoutAClassLoader) {
    // Replaces the backend made in SetUp. Without a loader, FindClass on a native thread searches
    // the system class loader, which covers the class path given to the VM.
    install(false);
    bridge().callFunctionToJava(kJavaBridgeClass, "showTopUp", 0, 2);
    bridge().callFunctionToJava(kJavaBridgeClass, "noSuchMethod");
    EXPECT_EQ(recorded(), "showTopUp(0,2)");
}

TEST_F(JniBridgeTest, InboundCallsReachTheSceneOnTheGameThread) {
    // An unknown class is reported as false, and the Java side can call into the game only after
    // the second registration succeeds.
    EXPECT_FALSE(backend->registerNatives("org/coralnest/NoSuchBridge"));
    ASSERT_TRUE(backend->registerNatives(kJavaBridgeClass));
    bridge().callFunctionToJava(kRecorder, "reportFromOtherThread", 1, 40);
    EXPECT_TRUE(scene->calls.empty());
    // Read with no wait, so the Java method must have let its thread finish before returning. The
    // frame drain is installed only afterwards, so the queue is still full here.
    EXPECT_EQ(java_inbound::pending(), 3);
    java_inbound::installFrameDrain();
    testing_support::stepFrames(1);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"deactive", "purchase 1 40", "active"}));
    ASSERT_EQ(scene->threads.size(), 1u);
    EXPECT_EQ(scene->threads[0], std::this_thread::get_id());
}

// A thread created in C++ is unknown to the VM, so the backend has to attach it before the call
// can go through. JNI requires an attached native thread to detach before it ends, which the
// lambda does last.
TEST_F(JniBridgeTest, AThreadThatIsNotAttachedGetsAttached) {
    std::thread other([this] {
        bridge().callFunctionToJava(kJavaBridgeClass, "voteGame");
        vm->DetachCurrentThread();
    });
    // Joined first, so the call is already recorded when the main thread asks for the list.
    other.join();
    EXPECT_EQ(recorded(), "voteGame()");
}

}  // namespace

#else

// Takes the place of the tests above, so a build without a JDK reports a skipped test instead of
// silently having none. Only one branch is compiled, so the shared suite name does not clash.
TEST(JniBridgeTest, NeedsAJdk) { GTEST_SKIP() << "built without a JDK (jni.h and libjvm)"; }

#endif
