// FakeHost: a scripted host channel for tests.
//
// It records every call (class, method, signature, arguments, whether it was
// found) and answers by a table that the test fills in:
// - a void method is found, unless the test removed it;
// - a String method is found only when the table has an answer for it (a text,
//   a sequence of texts, or a Java null); otherwise, like any removed method or
//   arguments that do not match the signature, it is "nothing found".
// Answers are looked up by method name alone; both host classes share the table.
//
// It does not: simulate time, banners or ads (simulated_host.h does).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_channel.h"

namespace host {

class FakeHost final : public HostChannel {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<HostArg> args;
    bool found = false;

    // "METHOD ARGS", as the simulated host traces it.
    std::string text() const;
  };

  // Every later call of this String method answers `text`.
  void setAnswer(std::string_view method, std::string text);
  // The next calls answer these texts in turn; the last one repeats.
  void setAnswers(std::string_view method, std::vector<std::string> texts);
  // The method is found and returns a null String.
  void setNullAnswer(std::string_view method);
  // Lookups of this method fail from now on, as if the host class lacked it.
  void removeMethod(std::string_view method);

  HostReply call(const HostMethod& method, std::span<const HostArg> args) override;

  const std::vector<Call>& calls() const { return calls_; }
  // The found calls as "METHOD ARGS", in order.
  std::vector<std::string> callTexts() const;
  void clearCalls() { calls_.clear(); }

 private:
  struct Answer {
    std::vector<std::optional<std::string>> texts;  // in turn; the last repeats
    size_t next = 0;
  };

  std::map<std::string, Answer, std::less<>> answers_;
  std::set<std::string, std::less<>> removed_;
  std::vector<Call> calls_;
};

// Makes a new FakeHost the process-wide channel and returns it (owned by the channel slot:
// valid until the next setHostChannel()).
FakeHost& installFakeHost();

}  // namespace host
