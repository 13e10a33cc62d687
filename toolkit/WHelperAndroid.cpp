/*
 * Sends typed calls to static Java methods through a replaceable backend. Each public overload
 * forwards to a private one of the same shape, which pairs the arguments with a fixed JNI
 * signature and passes both to backend_. The overload chosen by the C++ argument types therefore
 * decides which Java method is looked up. backend_ is set from construction on and is never left
 * null.
 */
#include "toolkit/WHelperAndroid.h"

#include "toolkit/DesktopJavaBackend.h"

namespace {
// JNI method descriptors: parameter types in the parentheses, return type after them. Each must
// match the Java method's declaration exactly, as well as the number, order and types of the
// JavaArg values sent with it.
constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kFlag = "(Z)V";
constexpr const char* kTwoInts = "(II)V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kGetText = "()Ljava/lang/String;";
constexpr const char* kTextToText = "(Ljava/lang/String;)Ljava/lang/String;";
}  // namespace

WHelperAndroid* WHelperAndroid::getInstance() {
    // A function-local static: it is built on the first call, and the language makes that
    // initialization thread-safe.
    static WHelperAndroid instance;
    return &instance;
}

// Starting with a desktop backend means calls made before setBackend still have somewhere to go.
WHelperAndroid::WHelperAndroid() : backend_(std::make_unique<DesktopJavaBackend>(false)) {}

void WHelperAndroid::setBackend(std::unique_ptr<JavaBackend> backend) {
    // The previous backend is destroyed here, so a reference obtained earlier from backend() must
    // not be used afterwards.
    backend_ = backend ? std::move(backend) : std::make_unique<DesktopJavaBackend>(false);
}

void WHelperAndroid::callFunctionToJava(const std::string& className, const std::string& method) {
    _callFunctionToJava(className, method);
}
void WHelperAndroid::callFunctionToJava(const std::string& className, const std::string& method,
                                        const std::string& text) {
    _callFunctionToJava(className, method, text);
}
// Only real bool values should arrive here. A string literal would convert to bool more readily
// than to std::string, which is why the header has a const char* overload.
void WHelperAndroid::callFunctionToJava(const std::string& className, const std::string& method, bool flag) {
    _callFunctionToJava(className, method, flag);
}
void WHelperAndroid::callFunctionToJava(const std::string& className, const std::string& method, int first,
                                        int second) {
    _callFunctionToJava(className, method, first, second);
}
void WHelperAndroid::callFunctionToJava(const std::string& className, const std::string& method, const std::string& a,
                                        const std::string& b, const std::string& c) {
    _callFunctionToJava(className, method, a, b, c);
}
std::string WHelperAndroid::getStringToJava(const std::string& className, const std::string& method) {
    return _getStringToJava(className, method);
}
std::string WHelperAndroid::getStringToJava(const std::string& className, const std::string& method,
                                            const std::string& text) {
    return _getStringToJava(className, method, text);
}

void WHelperAndroid::_callFunctionToJava(const std::string& className, const std::string& method) {
    // The empty argument list goes with the empty parentheses of kVoid.
    backend_->callVoid(className, method, kVoid, {});
}
void WHelperAndroid::_callFunctionToJava(const std::string& className, const std::string& method,
                                         const std::string& text) {
    backend_->callVoid(className, method, kText, {JavaArg(text)});
}
void WHelperAndroid::_callFunctionToJava(const std::string& className, const std::string& method, bool flag) {
    backend_->callVoid(className, method, kFlag, {JavaArg(flag)});
}
void WHelperAndroid::_callFunctionToJava(const std::string& className, const std::string& method, int first,
                                         int second) {
    // Java receives the values in this order. Both have the same type, so the signature cannot
    // reveal a swap.
    backend_->callVoid(className, method, kTwoInts, {JavaArg(first), JavaArg(second)});
}
void WHelperAndroid::_callFunctionToJava(const std::string& className, const std::string& method, const std::string& a,
                                         const std::string& b, const std::string& c) {
    // The three texts are likewise told apart only by position.
    backend_->callVoid(className, method, kThreeTexts, {JavaArg(a), JavaArg(b), JavaArg(c)});
}
std::string WHelperAndroid::_getStringToJava(const std::string& className, const std::string& method) {
    // Uses callString rather than callVoid because the descriptor ends in a String return type.
    return backend_->callString(className, method, kGetText, {});
}
std::string WHelperAndroid::_getStringToJava(const std::string& className, const std::string& method,
                                             const std::string& text) {
    // The same method name may exist in Java with and without a parameter; the descriptor picks
    // the one that takes a text.
    return backend_->callString(className, method, kTextToText, {JavaArg(text)});
}
