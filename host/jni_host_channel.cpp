/*
 * Carries a host call into Java as a static JNI method call and brings the result back as a
 * HostReply. JniHostChannel::call checks the signature, arguments and names before it touches the
 * JVM, then fetches this thread's JNIEnv, looks up class and method, packs the arguments and makes
 * the call. A failure before the Java method runs gives notFound; once it has run, the reply
 * counts as found even if it threw. Exceptions are cleared as soon as they are seen, because the
 * next JNI function must not run with one pending.
 */
#include "jni_host_channel.h"

#include <climits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/log.h"

namespace host {

namespace {

// ASCII only, so a Java name with other letters is refused. '$' lets nested classes such as
// "Outer$Inner" through.
bool isIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// "package/Class" with plain identifiers. A checked JVM aborts the process on a
// dotted or descriptor-style class name, and a NUL would cut the name short, so
// such names never reach FindClass.
bool isClassName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos) {
    return false;
  }
  for (char c : name) {
    if (c != '/' && !isIdentifierChar(c)) return false;
  }
  return true;
}

// No slash is allowed here, and "<init>" fails on its angle brackets, so constructors cannot be
// reached.
bool isMethodName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!isIdentifierChar(c)) return false;
  }
  return true;
}

// Deletes its local reference when it goes out of scope, on every path out of a call.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  // The source is left null, so a moved reference is still deleted exactly once. The vector of
  // argument strings needs this constructor, since copying is deleted.
  LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef& operator=(LocalRef&&) = delete;
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  jobject ref_;
};

// Detaches, at thread exit, a thread that this channel attached.
struct AttachedThread {
  // Stays null on a thread that was already attached, so this channel never detaches a thread it
  // did not attach.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attachedThread;

// A JNIEnv is valid only on its own thread, so it is asked for on each call and not stored in the
// channel. Null means that there is no JVM, that it does not support JNI 1.6, or that attaching
// failed.
JNIEnv* environmentOfThisThread(JavaVM* vm) {
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs attachArgs{JNI_VERSION_1_6, const_cast<char*>("busyday"), nullptr};
#if defined(__ANDROID__)
  // The Android headers declare this parameter as JNIEnv**, the desktop JDK headers as void**.
  const jint attached = vm->AttachCurrentThread(&env, &attachArgs);
#else
  const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &attachArgs);
#endif
  if (attached != JNI_OK) return nullptr;
  // Recorded only after a successful attach; from here on the thread's exit detaches it.
  attachedThread.vm = vm;
  return env;
}

constexpr char16_t kReplacement = 0xFFFD;

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes (four bytes give
  // at most two units).
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      // Stray continuation bytes, C0 and C1 (which could only begin overlong ASCII) and F5 to FF
      // land here, one replacement per byte.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t read = 1;
    // Stops at the first byte that is not a continuation, so a cut-off sequence does not swallow
    // the character after it. For E2 82 AC the code goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    while (read < length && i + read < text.size() &&
           (static_cast<unsigned char>(text[i + read]) & 0xC0) == 0x80) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + read]) & 0x3F);
      ++read;
    }
    const bool complete = read == length;
    // Two-byte forms need no test, because leads below C2 were already refused.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
    if (!complete || overlong || invalid) {
      // One replacement for the broken sequence, then go on after the bytes it used.
      out += kReplacement;
      // A cut-off sequence is skipped as a whole: E2 82 before 'A' gives one U+FFFD, then 'A'. A
      // complete but forbidden one advances by a single byte, so ED A0 80 (a surrogate) gives
      // three.
      i += complete ? 1 : read;
      continue;
    }
    if (code >= 0x10000) {
      // Splits the 20 remaining bits into a surrogate pair: U+1F600 leaves 0xF600, whose top ten
      // bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

// Does not check for surrogates or values above 0x10FFFF; utf16ToUtf8 passes neither. U+00E9 takes
// the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Undoes the split in utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra increment below steps over the low half.
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

// Includes the signature, so overloads of one method get separate warnings.
std::string describe(const HostMethod& method) {
  std::string text(method.className);
  text += '.';
  text += method.name;
  text += method.signature;
  return text;
}

}  // namespace

// The result is a local reference that the caller must release; call does so by wrapping it in a
// LocalRef.
jstring newJavaString(JNIEnv* env, std::string_view utf8) {
  // NewStringUTF expects modified UTF-8, which ordinary UTF-8 is not (NUL, characters
  // beyond the BMP); a checked JVM aborts on it, so the text goes over as UTF-16.
  const std::u16string units = utf8ToUtf16(utf8);
  // jsize is a signed 32-bit type, so a longer text would turn into a wrong length in the cast
  // below.
  if (units.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  static_assert(sizeof(jchar) == sizeof(char16_t));
  jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (!string) env->ExceptionClear();
  return string;
}

std::string fromJavaString(JNIEnv* env, jstring string) {
  if (!string) return {};
  const jsize length = env->GetStringLength(string);
  std::u16string units(static_cast<size_t>(length > 0 ? length : 0), u'\0');
  // Copies into our own buffer, so there are no pinned characters to release afterwards.
  if (length > 0) env->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(units.data()));
  return utf16ToUtf8(units);
}

JniHostChannel::JniHostChannel(JavaVM* vm) : vm_(vm) {}

// The key is the method together with the message, so one method can log each kind of failure
// once.
void JniHostChannel::warnOnce(const HostMethod& method, const char* what) {
  const std::string line = describe(method) + " " + what;
  if (warned_.insert(line).second) stage::logWarning("host: %s", line.c_str());
}

HostReply JniHostChannel::call(const HostMethod& method, std::span<const HostArg> args) {
  // The argument check must come first: the code below picks jvalue members and calls std::get on
  // the strength of it, and JNI itself does not check argument types.
  const std::optional<HostSignature> signature = parseHostSignature(method.signature);
  if (!signature || !argumentsMatch(*signature, args) || !isClassName(method.className) ||
      !isMethodName(method.name)) {
    warnOnce(method, "is not a method this channel can call with these arguments; the call does nothing");
    return HostReply::notFound();
  }
  JNIEnv* env = environmentOfThisThread(vm_);
  if (!env) return HostReply::notFound();
  // JNI functions must not be called with an exception pending; one left by
  // other native code would otherwise break this call.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    warnOnce(method, "was called with a Java exception pending from elsewhere; it was cleared");
  }

  // A string_view need not end in NUL, while JNI takes C strings, hence the copies.
  const std::string className(method.className);
  const std::string name(method.name);
  const std::string descriptor(method.signature);
  const LocalRef hostClass(env, env->FindClass(className.c_str()));
  if (!hostClass) {
    env->ExceptionClear();
    warnOnce(method, "is missing (no such class); calls to it do nothing");
    return HostReply::notFound();
  }
  const auto clazz = static_cast<jclass>(hostClass.get());
  const jmethodID id = env->GetStaticMethodID(clazz, name.c_str(), descriptor.c_str());
  if (!id) {
    // A failed lookup returns null and leaves an exception pending. It has to go before the
    // LocalRef destructor and any later call use the JVM.
    env->ExceptionClear();
    warnOnce(method, "is missing; calls to it do nothing");
    return HostReply::notFound();
  }

  std::vector<jvalue> values(args.size());
  // Must live until the call returns, as values holds only the bare references. Every return path
  // releases them.
  std::vector<LocalRef> strings;
  strings.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (const int* number = std::get_if<int>(&args[i])) {
      values[i].i = *number;
      continue;
    }
    jstring string = newJavaString(env, std::get<std::string>(args[i]));
    if (!string) {
      warnOnce(method, "got no argument string (out of memory); the call does nothing");
      return HostReply::notFound();
    }
    strings.emplace_back(env, string);
    values[i].l = string;
  }

  // JNI has a separate call function for each kind of result. Void and String are the only results
  // parseHostSignature accepts, so everything past this branch returns a String.
  if (signature->result == HostSignature::Type::Void) {
    env->CallStaticVoidMethodA(clazz, id, values.data());
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      warnOnce(method, "threw an exception; it was cleared");
    }
    return HostReply::done();
  }

  const LocalRef result(env, env->CallStaticObjectMethodA(clazz, id, values.data()));
  // Checked before the result is used, because the returned value means nothing after a throw.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    warnOnce(method, "threw an exception; it was cleared");
    return HostReply::done();
  }
  // A null String and a thrown exception give the same reply, found but without text; only the log
  // tells them apart.
  if (!result) return HostReply::done();
  return HostReply::withText(fromJavaString(env, static_cast<jstring>(result.get())));
}

}  // namespace host
