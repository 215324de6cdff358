/*
 * Carries the game's calls to static Java methods over JNI. The three public calls share call(),
 * which looks the method up each time, turns the arguments into jvalues, calls the variant for the
 * return type and frees its local references. A Java exception is cleared on the way, so it cannot
 * disturb the next JNI call. placementFromJava serves the opposite direction, where Java hands in
 * a string.
 */
#include "bridges/jni/JniSeam.h"

#include <algorithm>
#include <vector>

#include "bridges/BuildSettings.h"
#include "bridges/UnityAds.h"
#include "bridges/jni/JniHelper.h"

JniSeam::JniSeam(std::string package) : package_(std::move(package)) {}

std::optional<int> JniSeam::call(Returns kind, const std::string& className,
                                 const std::string& method, const std::string& signature,
                                 const std::vector<JavaArg>& args) {
  JniHelper::StaticMethod m;
  if (!JniHelper::getStaticMethodInfo(m, package_, className, method, signature)) {
    return std::nullopt;
  }
  JNIEnv* env = m.env;
  // One slot for each argument, in order. Java reads the union member that the signature names, so
  // the argument types must agree with it: a string and a bool for "(Ljava/lang/String;Z)V" fill
  // .l and then .z.
  std::vector<jvalue> values(args.size());
  std::vector<jstring> strings;
  bool argumentsMade = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const auto* s = std::get_if<std::string>(&args[i])) {
      jstring js = env->NewStringUTF(s->c_str());
      // A null string comes with a pending Java exception. The method is then not called, the
      // strings made so far are still freed below, and the result is 0 rather than empty, because
      // the method does exist.
      if (js == nullptr) {
        JniHelper::clearException(env);
        argumentsMade = false;
        break;
      }
      strings.push_back(js);
      values[i].l = js;
    } else if (const auto* b = std::get_if<bool>(&args[i])) {
      values[i].z = *b ? JNI_TRUE : JNI_FALSE;
    } else {
      values[i].i = static_cast<jint>(std::get<int>(args[i]));
    }
  }

  int answer = 0;
  if (argumentsMade) {
    switch (kind) {
      case Returns::Void:
        env->CallStaticVoidMethodA(m.classRef, m.method, values.data());
        break;
      case Returns::Boolean:
        answer = env->CallStaticBooleanMethodA(m.classRef, m.method, values.data()) == JNI_TRUE;
        break;
      case Returns::Int:
        answer = env->CallStaticIntMethodA(m.classRef, m.method, values.data());
        break;
    }
    // A Java method that threw counts as "no": the game goes on.
    if (JniHelper::clearException(env)) answer = 0;
  }
  for (jstring js : strings) env->DeleteLocalRef(js);
  env->DeleteLocalRef(m.classRef);
  return answer;
}

bool JniSeam::callStaticVoid(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<JavaArg>& args) {
  return call(Returns::Void, className, method, signature, args).has_value();
}

std::optional<bool> JniSeam::callStaticBool(const std::string& className, const std::string& method,
                                            const std::string& signature,
                                            const std::vector<JavaArg>& args) {
  const auto a = call(Returns::Boolean, className, method, signature, args);
  if (!a) return std::nullopt;
  return *a != 0;
}

std::optional<int> JniSeam::callStaticInt(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<JavaArg>& args) {
  return call(Returns::Int, className, method, signature, args);
}

void installJniSeam(JavaVM* vm) {
  // Being static, the seam outlives this call, as the pointer given to setJavaSeam requires. A
  // second call reuses it and only changes the VM.
  static JniSeam seam(BuildSettings::javaPackage);
  JniHelper::setJavaVM(vm);
  setJavaSeam(&seam);
}

std::string placementFromJava(JNIEnv* env, jstring placementId) {
  if (placementId == nullptr) return {};
  std::string text;
  jclass stringClass = env->GetObjectClass(placementId);
  // JNI's own GetStringUTFChars gives modified UTF-8, which writes characters beyond U+FFFF as two
  // surrogates; getBytes gives standard UTF-8.
  jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  if (getBytes == nullptr) {
    env->ExceptionClear();
    env->DeleteLocalRef(stringClass);
    return {};
  }
  jstring charset = env->NewStringUTF("utf-8");
  if (charset == nullptr) {
    env->ExceptionClear();
    env->DeleteLocalRef(stringClass);
    return {};
  }
  auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(placementId, getBytes, charset));
  // The result of a call that threw must not be used; null skips the copying and leads on to the
  // clean-up.
  if (JniHelper::clearException(env)) bytes = nullptr;
  if (bytes != nullptr) {
    const jsize length = env->GetArrayLength(bytes);
    if (length > 0) {
      // The copy belongs to the callback and goes when it returns.
      std::vector<jbyte> copy(static_cast<std::size_t>(length));
      env->GetByteArrayRegion(bytes, 0, length, copy.data());
      // The bytes are read as a terminated C text, so the text ends at a zero byte.
      if (!JniHelper::clearException(env)) {
        // The bytes a, b, 0, c give "ab"; without a zero byte the whole copy is taken.
        text.assign(copy.begin(), std::find(copy.begin(), copy.end(), jbyte{0}));
      }
    }
    env->DeleteLocalRef(bytes);
  }
  env->DeleteLocalRef(charset);
  env->DeleteLocalRef(stringClass);
  return text;
}
