/*
 * Calls static Java methods through JNI and binds the native methods through which Java calls
 * back. An outbound call gets the environment of the current thread, looks up class and method,
 * converts the arguments, makes the call, clears an exception and releases its local references.
 * Inbound calls only post to the java_inbound queue, which the game thread drains later.
 */
#include "toolkit/JniJavaBackend.h"

#ifdef CORALNEST_HAVE_JNI

#include <algorithm>

#include "engine/Log.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/Utf16.h"

namespace {

// A Java exception left pending would make every later JNI call invalid.
bool clearException(JNIEnv* env) {
    // True means an exception was pending and is now cleared, so callers use the result as their
    // failure test.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jstring newJavaString(JNIEnv* env, const std::string& text) {
    // The text goes over as UTF-16 because JNI's own UTF-8 functions use a modified encoding that
    // differs for characters such as emoji. The result is null if the string could not be made.
    const std::u16string wide = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

std::string toNative(JNIEnv* env, jstring text) {
    // The length is needed because the characters need not end in a zero. The text must not be
    // null; callString checks that first.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    // Copied before the release, after which the pointer is no longer valid.
    std::u16string wide(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(wide);
}

// Java arguments of one call; the strings' local references go when it ends.
class Arguments {
public:
    // values_[i] matches args[i], and the type held by each argument picks the union member. If a
    // string cannot be made, ok() turns false and the callers skip the Java call.
    Arguments(JNIEnv* env, const std::vector<JavaArg>& args) : env_(env) {
        values_.resize(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&args[i])) {
                jstring s = newJavaString(env, *text);
                if (!s) ok_ = false;
                strings_.push_back(s);
                // The jvalue only borrows the reference; strings_ is what the destructor releases.
                values_[i].l = s;
            } else if (const auto* flag = std::get_if<bool>(&args[i])) {
                values_[i].z = *flag ? JNI_TRUE : JNI_FALSE;
            } else {
                values_[i].i = std::get<int>(args[i]);
            }
        }
    }
    ~Arguments() {
        for (jstring s : strings_) {
            if (s) env_->DeleteLocalRef(s);
        }
    }
    // A copy would release the same references a second time.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    bool ok() const { return ok_; }
    const jvalue* values() const { return values_.empty() ? nullptr : values_.data(); }

private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jstring> strings_;
    bool ok_ = true;
};

// Runs on whatever thread Java calls from, so it must not touch the scene and only queues the
// result.
void JNICALL nativePurchaseResult(JNIEnv*, jclass, jint kind, jint amount) {
    java_inbound::postPurchaseResult(kind, amount);
}
void JNICALL nativeDeactivate(JNIEnv*, jclass) { java_inbound::postDeactivate(); }
void JNICALL nativeActivate(JNIEnv*, jclass) { java_inbound::postActivate(); }

}  // namespace

JniJavaBackend::JniJavaBackend(JavaVM* vm, jobject classLoader) : vm_(vm) {
    JNIEnv* e = env();
    if (!e || !classLoader) return;
    // A local reference would end with the current native call, so a global one is kept. The
    // loader is needed because FindClass on a thread attached from native code generally does not
    // see the app's own classes.
    classLoader_ = e->NewGlobalRef(classLoader);
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        loadClass_ = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        e->DeleteLocalRef(loaderClass);
    }
    clearException(e);
}

JniJavaBackend::~JniJavaBackend() {
    if (!classLoader_) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(classLoader_);
}

// An environment belongs to one thread, so it is fetched for each operation and not stored. A
// thread unknown to the VM is attached first; null means that no JNI call is possible.
JNIEnv* JniJavaBackend::env() {
    if (!vm_) return nullptr;
    JNIEnv* e = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (state == JNI_OK) return e;
    if (state != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, desktop ones as void**.
    if (vm_->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
#else
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
#endif
    return e;
}

// Returns a local reference that the caller must delete, or null with no exception left pending.
jclass JniJavaBackend::findClass(JNIEnv* e, const std::string& className) {
    if (classLoader_ && loadClass_) {
        // The loader wants the binary name with dots.
        std::string dotted = className;
        // For example, "java/lang/String" becomes "java.lang.String". The FindClass fallback below
        // takes the form with slashes.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = newJavaString(e, dotted);
        if (!name) {
            clearException(e);
            return nullptr;
        }
        jobject cls = e->CallObjectMethod(classLoader_, loadClass_, name);
        e->DeleteLocalRef(name);
        if (clearException(e)) {
            if (cls) e->DeleteLocalRef(cls);
            return nullptr;
        }
        return static_cast<jclass>(cls);
    }
    jclass cls = e->FindClass(className.c_str());
    if (clearException(e)) {
        if (cls) e->DeleteLocalRef(cls);
        return nullptr;
    }
    return cls;
}

bool JniJavaBackend::findStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, Lookup& out) {
    JNIEnv* e = env();
    if (!e) return false;
    // An exception left from earlier would spoil the lookup and be mistaken for its failure.
    clearException(e);
    jclass cls = findClass(e, className);
    if (!cls) return false;
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    // A missing method raises NoSuchMethodError, which is cleared here so that the caller can skip
    // the call quietly.
    if (clearException(e) || !id) {
        e->DeleteLocalRef(cls);
        return false;
    }
    out.env = e;
    // On success the class reference passes to the caller, which deletes it after the call; on
    // failure out is left untouched.
    out.cls = cls;
    out.method = id;
    return true;
}

void JniJavaBackend::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                              const std::vector<JavaArg>& args) {
    Lookup found;
    if (!findStaticMethod(className, method, signature, found)) return;
    {
        // The inner block ends the arguments' string references before the class reference is
        // deleted.
        Arguments values(found.env, args);
        if (values.ok()) found.env->CallStaticVoidMethodA(found.cls, found.method, values.values());
        if (clearException(found.env)) ENG_LOG("java call %s%s threw; ignored", method.c_str(), signature.c_str());
    }
    found.env->DeleteLocalRef(found.cls);
}

std::string JniJavaBackend::callString(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::vector<JavaArg>& args) {
    Lookup found;
    if (!findStaticMethod(className, method, signature, found)) return "";
    std::string result;
    {
        Arguments values(found.env, args);
        jobject text = nullptr;
        if (values.ok()) text = found.env->CallStaticObjectMethodA(found.cls, found.method, values.values());
        // The exception is cleared before the text is read, since reading needs further JNI calls.
        // A thrown exception and a null result both leave the returned string empty.
        if (clearException(found.env)) {
            ENG_LOG("java call %s%s threw; ignored", method.c_str(), signature.c_str());
        } else if (text) {
            result = toNative(found.env, static_cast<jstring>(text));
        }
        if (text) found.env->DeleteLocalRef(text);
    }
    found.env->DeleteLocalRef(found.cls);
    return result;
}

bool JniJavaBackend::registerNatives(const std::string& className) {
    JNIEnv* e = env();
    if (!e) return false;
    clearException(e);
    jclass cls = findClass(e, className);
    if (!cls) return false;
    // Names and signatures must match the native declarations in the Java class exactly; (II)V is
    // two ints and no result.
    static const JNINativeMethod kMethods[] = {
        {const_cast<char*>("nativePurchaseResult"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&nativePurchaseResult)},
        {const_cast<char*>("nativeDeactivate"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeDeactivate)},
        {const_cast<char*>("nativeActivate"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeActivate)},
    };
    // The count must equal the number of table entries. If the class lacks one of the methods, the
    // VM raises an error and this function returns false.
    const jint result = e->RegisterNatives(cls, kMethods, 3);
    const bool failed = clearException(e) || result != JNI_OK;
    e->DeleteLocalRef(cls);
    if (failed) ENG_LOG("java bridge %s: its native methods could not be bound", className.c_str());
    return !failed;
}

#endif  // CORALNEST_HAVE_JNI
