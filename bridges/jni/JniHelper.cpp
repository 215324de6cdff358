/*
 * Holds the one VM pointer of the process and gets each thread's JNI environment from it on
 * demand. setJavaVM has to come first: until then getEnv gives null and every lookup fails.
 */
#include "bridges/jni/JniHelper.h"

#include <cstdio>

namespace {

JavaVM* javaVM = nullptr;

// Detaches a thread that was attached here when it ends; the VM refuses to shut down while
// attached threads linger.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attached;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
  javaVM = vm;
}

JavaVM* JniHelper::getJavaVM() {
  return javaVM;
}

JNIEnv* JniHelper::getEnv() {
  if (javaVM == nullptr) return nullptr;
  void* env = nullptr;
  const jint state = javaVM->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  // Attaching only helps a detached thread; other states, such as an unsupported JNI version, end
  // here.
  if (state != JNI_EDETACHED) {
    std::fprintf(stderr, "fangwick: no JNI environment (GetEnv answered %d)\n",
                 static_cast<int>(state));
    return nullptr;
  }
  if (javaVM->AttachCurrentThread(&env, nullptr) != JNI_OK) {
    std::fprintf(stderr, "fangwick: could not attach the thread to the Java VM\n");
    return nullptr;
  }
  // Marked only for threads attached here, so a thread that Java started itself is not detached by
  // the guard.
  attached.vm = javaVM;
  return static_cast<JNIEnv*>(env);
}

bool JniHelper::clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

bool JniHelper::getStaticMethodInfo(StaticMethod& out, const std::string& package,
                                    const std::string& className, const std::string& method,
                                    const std::string& signature) {
  out = {};
  JNIEnv* env = getEnv();
  if (env == nullptr) return false;
  // FindClass wants slashes: package "a/b" and class "C" give "a/b/C", and an empty package leaves
  // the bare class name.
  const std::string qualified = package.empty() ? className : package + "/" + className;
  jclass classRef = env->FindClass(qualified.c_str());
  if (classRef == nullptr) {
    // NoClassDefFoundError is pending: a missing class is an expected answer, not a fault.
    env->ExceptionClear();
    return false;
  }
  jmethodID id = env->GetStaticMethodID(classRef, method.c_str(), signature.c_str());
  if (id == nullptr) {
    env->ExceptionClear();
    env->DeleteLocalRef(classRef);
    return false;
  }
  // Filled in only once both lookups have worked, so after a failure `out` holds nulls.
  out.env = env;
  out.classRef = classRef;
  out.method = id;
  return true;
}
