/*
 * Sends host calls through one process-wide channel and provides the checks a channel can apply to
 * them. The slot starts with a channel that finds nothing, and a null replacement restores one, so
 * callHost needs no null test. A descriptor is parsed first, and the arguments are then compared
 * with the result.
 */
#include "host_channel.h"

namespace host {

namespace {

class NothingFoundChannel final : public HostChannel {
 public:
  HostReply call(const HostMethod&, std::span<const HostArg>) override { return HostReply::notFound(); }
};

std::unique_ptr<HostChannel>& processChannel() {
  static std::unique_ptr<HostChannel> channel = std::make_unique<NothingFoundChannel>();
  return channel;
}

}  // namespace

void setHostChannel(std::unique_ptr<HostChannel> channel) {
  // The previous channel is destroyed here, so references obtained from hostChannel() become
  // invalid.
  processChannel() = channel ? std::move(channel) : std::make_unique<NothingFoundChannel>();
}

HostChannel& hostChannel() { return *processChannel(); }

HostReply callHost(const HostMethod& method, std::initializer_list<HostArg> args) {
  // The span views the caller's temporary list, so a channel that keeps arguments must copy them.
  return hostChannel().call(method, std::span<const HostArg>(args.begin(), args.size()));
}

namespace {

constexpr std::string_view kStringDescriptor = "Ljava/lang/String;";

// Advances pos past the type on success and leaves it unchanged on failure.
std::optional<HostSignature::Type> readType(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  if (text[pos] == 'I' || text[pos] == 'V') return text[pos++] == 'I' ? HostSignature::Type::Int : HostSignature::Type::Void;
  if (text.substr(pos, kStringDescriptor.size()) != kStringDescriptor) return std::nullopt;
  pos += kStringDescriptor.size();
  return HostSignature::Type::String;
}

}  // namespace

// Accepts int and String parameters and a void or String result: "(I)V" gives one Int and Void,
// while "(I)I" and "(V)V" give nullopt.
std::optional<HostSignature> parseHostSignature(std::string_view descriptor) {
  if (descriptor.empty() || descriptor[0] != '(') return std::nullopt;
  HostSignature signature;
  size_t pos = 1;
  while (pos < descriptor.size() && descriptor[pos] != ')') {
    const std::optional<HostSignature::Type> type = readType(descriptor, pos);
    if (!type || *type == HostSignature::Type::Void) return std::nullopt;
    signature.parameters.push_back(*type);
  }
  // The loop also stops at the end of the text, which means the closing bracket is absent.
  if (pos >= descriptor.size()) return std::nullopt;
  ++pos;
  const std::optional<HostSignature::Type> result = readType(descriptor, pos);
  if (!result || *result == HostSignature::Type::Int || pos != descriptor.size()) return std::nullopt;
  signature.result = *result;
  return signature;
}

bool argumentsMatch(const HostSignature& signature, std::span<const HostArg> args) {
  if (signature.parameters.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool isInt = std::holds_alternative<int>(args[i]);
    // An argument that is not an int counts as a String, since parsing admits no other parameter
    // type.
    if (isInt != (signature.parameters[i] == HostSignature::Type::Int)) return false;
  }
  return true;
}

// Method "f" with arguments 3 and "x" gives "f 3 x"; without arguments only the name remains.
std::string describeHostCall(std::string_view method, std::span<const HostArg> args) {
  std::string text(method);
  for (const HostArg& arg : args) {
    text += ' ';
    if (const int* i = std::get_if<int>(&arg)) {
      text += std::to_string(*i);
    } else {
      text += std::get<std::string>(arg);
    }
  }
  return text;
}

}  // namespace host
