#pragma once
// How WHelperAndroid reaches the app's Java side. One backend is installed at
// a time: the JNI one where a Java VM exists (toolkit/JniJavaBackend.h), the
// desktop one otherwise (toolkit/DesktopJavaBackend.h).

#include <string>
#include <variant>
#include <vector>

// One argument of a static Java call, in the order of the JNI signature.
using JavaArg = std::variant<std::string, bool, int>;

class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // A static void method; a missing class or method is skipped silently.
    virtual void callVoid(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<JavaArg>& args) = 0;
    // A static String method; "" when missing or when it returns null.
    virtual std::string callString(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args) = 0;
};

// "showTopUp(1, 2)", "showPopup()", "share(\"a\", true)": the log form of a call.
std::string describeJavaCall(const std::string& method, const std::vector<JavaArg>& args);
