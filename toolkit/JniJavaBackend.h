#pragma once
// The bridge over JNI. Built only where the JDK's jni.h was found
// (CORALNEST_HAVE_JNI). The class is looked up with the app's class loader
// when one is set (the game thread of an Android app cannot see app classes
// through FindClass), otherwise with FindClass. A missing class or method is
// skipped silently; a Java exception thrown by a bridge method is cleared and logged.

#ifdef CORALNEST_HAVE_JNI

#include <jni.h>

#include "toolkit/JavaBackend.h"

class JniJavaBackend : public JavaBackend {
public:
    // classLoader: the app's loader (may be null); a global reference is kept.
    JniJavaBackend(JavaVM* vm, jobject classLoader);
    ~JniJavaBackend() override;
    JniJavaBackend(const JniJavaBackend&) = delete;
    JniJavaBackend& operator=(const JniJavaBackend&) = delete;

    void callVoid(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<JavaArg>& args) override;
    std::string callString(const std::string& className, const std::string& method, const std::string& signature,
                           const std::vector<JavaArg>& args) override;

    // Binds the bridge class's native methods (nativePurchaseResult(II)V,
    // nativeDeactivate()V, nativeActivate()V) to the inbound queue. False when
    // the class is missing.
    bool registerNatives(const std::string& className);

private:
    struct Lookup {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = nullptr;
    };
    // Env of this thread (attaching it when needed), class and static method; false when missing.
    bool findStaticMethod(const std::string& className, const std::string& method, const std::string& signature,
                          Lookup& out);
    JNIEnv* env();
    jclass findClass(JNIEnv* env, const std::string& className);

    JavaVM* vm_;
    jobject classLoader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
};

#endif  // CORALNEST_HAVE_JNI
