/*
 * Logs each call first and then decides its reply, so calls that find nothing are in the log too.
 * A call must pass the signature, argument and removal checks before void methods succeed and the
 * others draw on their stored answers. Setting an answer also brings a removed method back.
 */
#include "fake_host.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace host {

std::string FakeHost::Call::text() const { return describeHostCall(method, args); }

void FakeHost::setAnswer(std::string_view method, std::string text) { setAnswers(method, {std::move(text)}); }

void FakeHost::setAnswers(std::string_view method, std::vector<std::string> texts) {
  Answer answer;
  for (std::string& text : texts) answer.texts.emplace_back(std::move(text));
  // Replacing the whole entry restarts the sequence at its first text.
  answers_.insert_or_assign(std::string(method), std::move(answer));
  removed_.erase(std::string(method));
}

void FakeHost::setNullAnswer(std::string_view method) {
  answers_.insert_or_assign(std::string(method), Answer{{std::nullopt}, 0});
  removed_.erase(std::string(method));
}

void FakeHost::removeMethod(std::string_view method) { removed_.emplace(method); }

HostReply FakeHost::call(const HostMethod& method, std::span<const HostArg> args) {
  // The reference stays valid because nothing else is appended before the return.
  Call& call = calls_.emplace_back(Call{std::string(method.className), std::string(method.name),
                                        std::string(method.signature), {args.begin(), args.end()}, false});
  const std::optional<HostSignature> signature = parseHostSignature(method.signature);
  if (!signature || !argumentsMatch(*signature, args) || removed_.contains(method.name)) return HostReply::notFound();
  if (signature->result == HostSignature::Type::Void) {
    call.found = true;
    return HostReply::done();
  }
  const auto answer = answers_.find(method.name);
  // Rejecting an empty list here also keeps size() - 1 below from wrapping around.
  if (answer == answers_.end() || answer->second.texts.empty()) return HostReply::notFound();
  call.found = true;
  Answer& a = answer->second;
  // With texts A and B, next runs 0, 1, 2 and the replies are A, B, B.
  const std::optional<std::string>& text = a.texts[std::min(a.next, a.texts.size() - 1)];
  if (a.next < a.texts.size()) ++a.next;
  // A null entry counts as found but carries no text.
  return text ? HostReply::withText(*text) : HostReply::done();
}

std::vector<std::string> FakeHost::callTexts() const {
  std::vector<std::string> texts;
  for (const Call& call : calls_) {
    if (call.found) texts.push_back(call.text());
  }
  return texts;
}

FakeHost& installFakeHost() {
  auto fake = std::make_unique<FakeHost>();
  // Taken before the move empties the pointer; the object itself stays put.
  FakeHost& ref = *fake;
  setHostChannel(std::move(fake));
  return ref;
}

}  // namespace host
