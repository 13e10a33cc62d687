#pragma once
// The one way native code calls static methods of the app's Java bridge class.
// Calls are synchronous, on the game thread. A missing class or method is
// silent: the game goes on as if the call had happened.

#include <memory>
#include <string>

#include "toolkit/JavaBackend.h"

// Fully qualified name of the bridge class, shared with the Java part of the app.
#ifndef CORALNEST_JAVA_BRIDGE_CLASS
#define CORALNEST_JAVA_BRIDGE_CLASS "org/coralnest/CoralnestBridge"
#endif
inline constexpr const char* kJavaBridgeClass = CORALNEST_JAVA_BRIDGE_CLASS;

class WHelperAndroid {
public:
    // Created on first use, never destroyed.
    static WHelperAndroid* getInstance();

    // "()V"
    void callFunctionToJava(const std::string& className, const std::string& method);
    // "(Ljava/lang/String;)V"
    void callFunctionToJava(const std::string& className, const std::string& method, const std::string& text);
    // A string literal is text, not a flag.
    void callFunctionToJava(const std::string& className, const std::string& method, const char* text) {
        callFunctionToJava(className, method, std::string(text ? text : ""));
    }
    // "(Z)V"
    void callFunctionToJava(const std::string& className, const std::string& method, bool flag);
    // "(II)V"
    void callFunctionToJava(const std::string& className, const std::string& method, int first, int second);
    // "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
    void callFunctionToJava(const std::string& className, const std::string& method, const std::string& a,
                            const std::string& b, const std::string& c);
    // "()Ljava/lang/String;"; "" when missing or null.
    std::string getStringToJava(const std::string& className, const std::string& method);
    // "(Ljava/lang/String;)Ljava/lang/String;"
    std::string getStringToJava(const std::string& className, const std::string& method, const std::string& text);

    // Replaces the backend (null installs the desktop one without the sandbox store).
    void setBackend(std::unique_ptr<JavaBackend> backend);
    JavaBackend& backend() { return *backend_; }

private:
    WHelperAndroid();
    void _callFunctionToJava(const std::string& className, const std::string& method);
    void _callFunctionToJava(const std::string& className, const std::string& method, const std::string& text);
    void _callFunctionToJava(const std::string& className, const std::string& method, bool flag);
    void _callFunctionToJava(const std::string& className, const std::string& method, int first, int second);
    void _callFunctionToJava(const std::string& className, const std::string& method, const std::string& a,
                             const std::string& b, const std::string& c);
    std::string _getStringToJava(const std::string& className, const std::string& method);
    std::string _getStringToJava(const std::string& className, const std::string& method, const std::string& text);

    std::unique_ptr<JavaBackend> backend_;
};
