// JniHostChannel: the host channel to the Java host over JNI.
//
// Each call looks the class up (FindClass) and the static method by name and
// signature, calls it, and releases every local reference it made: the class,
// the argument strings and the returned string. The channel keeps no JNI
// references between calls.
//
// Guarantees:
// - A missing class, a missing method, a malformed class or method name, a
//   signature the channel cannot call
//   (parameters other than int and java.lang.String, results other than void and
//   java.lang.String) or arguments that do not match it give "nothing found".
// - No Java exception is left pending: one raised by a failed lookup or thrown
//   by the host method is cleared (and named in one log line per method).
// - Strings cross as UTF-16, so any UTF-8 text (even with NUL or characters
//   beyond the BMP) reaches Java unchanged, and invalid UTF-8 bytes become U+FFFD.
// - A thread that is not attached to the JVM is attached for the call and
//   detached when it ends; the engine's main thread normally is attached already.
//
// It does not: create or own the JVM (on Android it comes from JNI_OnLoad, in
// tests from JNI_CreateJavaVM), cache classes or method ids, or make calls
// concurrently safe: one thread at a time.
#pragma once

#include <jni.h>

#include <set>
#include <string>

#include "host_channel.h"

namespace host {

class JniHostChannel final : public HostChannel {
 public:
  // `vm` is not owned and must outlive the channel; null makes every lookup fail.
  explicit JniHostChannel(JavaVM* vm);

  HostReply call(const HostMethod& method, std::span<const HostArg> args) override;

 private:
  void warnOnce(const HostMethod& method, const char* what);

  JavaVM* vm_;
  std::set<std::string> warned_;
};

// UTF-8 to Java and back through UTF-16; exposed for tests. Null when the JVM is out of memory
// (the pending OutOfMemoryError is cleared).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The string as UTF-8 (unpaired surrogates become U+FFFD); "" for null.
std::string fromJavaString(JNIEnv* env, jstring string);

}  // namespace host
