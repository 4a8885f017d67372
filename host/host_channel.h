// HostChannel: the one narrow way from the game into the host layer.
//
// A call names a static method of a host class by class, method name and JNI
// signature, passes int or string arguments, and comes back with nothing, a
// string, or "nothing found" (the class or the method with that signature does
// not exist). Three channels implement it: the JNI bridge to the Java host
// (jni_host_channel.h), the simulated desktop host (simulated_host.h) and the
// scripted fake for tests (fake_host.h).
//
// Guarantees: a call through any channel never throws and never crashes on a
// missing class or method; it simply finds nothing. The process-wide channel
// is a channel that finds nothing until start-up installs another one, so host
// calls made before start-up do nothing.
//
// It does not: queue calls, retry, cache results or run anything on another
// thread. Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// A static method of a host class. The class uses slashes ("com/busyday/host/AdBridge"),
// the signature is a JNI method descriptor ("(IIII)V", "()Ljava/lang/String;").
struct HostMethod {
  std::string_view className;
  std::string_view name;
  std::string_view signature;
};

// One argument: a Java int, or a String given as UTF-8.
using HostArg = std::variant<int, std::string>;

// What a call came back with.
struct HostReply {
  // The method exists and was called (it may still have thrown).
  bool found = false;
  // The method's String result; empty for void methods, a null String or a method that threw.
  std::optional<std::string> text;

  static HostReply notFound() { return {}; }
  static HostReply done() { return {true, std::nullopt}; }
  static HostReply withText(std::string text) { return {true, std::move(text)}; }
};

class HostChannel {
 public:
  virtual ~HostChannel() = default;
  // Calls the method with these arguments, which must match its signature
  // (a mismatch is "nothing found", never a call with wrong types).
  virtual HostReply call(const HostMethod& method, std::span<const HostArg> args) = 0;
};

// Makes `channel` the process-wide channel; null puts back the channel that finds nothing.
void setHostChannel(std::unique_ptr<HostChannel> channel);
// The process-wide channel (never null).
HostChannel& hostChannel();
// Calls through the process-wide channel.
HostReply callHost(const HostMethod& method, std::initializer_list<HostArg> args = {});

// The JNI method descriptors a channel can call: int and java.lang.String
// parameters, a void or java.lang.String result.
struct HostSignature {
  enum class Type { Int, String, Void };
  std::vector<Type> parameters;
  Type result = Type::Void;
};
// Empty for a descriptor with any other type, or malformed.
std::optional<HostSignature> parseHostSignature(std::string_view descriptor);
// True when the arguments are exactly the signature's parameters, int for I and string for String.
bool argumentsMatch(const HostSignature& signature, std::span<const HostArg> args);
// "METHOD ARG ARG ...": how the simulated host and the fake print a call.
std::string describeHostCall(std::string_view method, std::span<const HostArg> args);

}  // namespace host
