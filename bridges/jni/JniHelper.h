#pragma once

#include <jni.h>

#include <string>

// The JNI environment of the calling thread, and class and static-method lookup in the app's
// Java package. A failed lookup leaves no Java exception pending.
class JniHelper {
 public:
  // The VM the library was loaded into (JNI_OnLoad) or that a host created.
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The calling thread's environment, attaching the thread when it is not yet attached (it is
  // detached again when the thread ends). Null without a VM.
  static JNIEnv* getEnv();

  struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;  // a local reference: the caller deletes it
    jmethodID method = nullptr;
  };
  // Finds `package/className` and its static method; false (and nothing to delete) on failure.
  static bool getStaticMethodInfo(StaticMethod& out, const std::string& package,
                                  const std::string& className, const std::string& method,
                                  const std::string& signature);
  // True when a Java exception was pending; it is described on stderr and cleared.
  static bool clearException(JNIEnv* env);
};
