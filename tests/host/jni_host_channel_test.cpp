// The host bridge over JNI, against the Java host classes of tests/host/java/
// in a JVM started in this process with -Xcheck:jni. Every check also fails on
// any warning the checked JVM prints (local references past capacity, JNI calls
// with an exception pending).
//
// One JVM per process: it is started by the first test that needs it and lives
// until the process ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RaVedovid.h"
#include "Vantaro.h"
#include "stage/director.h"
#include "stage/log.h"

#if BUSYDAY_TEST_JVM && BUSYDAY_HOST_JNI
// Both build macros must be true for the JVM half to exist. Otherwise the helpers, the fixture's
// members and the real tests drop out, and a single empty test remains for the fixture to skip.
#define HOST_TEST_HAS_JVM 1
#include <jni.h>
#include <unistd.h>

#include <cstdio>

#include "host_methods.h"
#include "jni_host_channel.h"

// The JVM's null checks and safepoints work by faulting on purpose; the
// sanitizer must leave those signals to the JVM's own handlers.
// The JVM's own start-up allocations live until the process ends and are not ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\n"; }
#endif

// Declares the game library built into this program, so that the Java side's
// System.loadLibrary("busyday") finds the exported callbacks here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_busyday(JavaVM*, void*) { return JNI_VERSION_1_8; }
#else
#define HOST_TEST_HAS_JVM 0
#endif

namespace {

#if HOST_TEST_HAS_JVM

// The static local makes the first call create the JVM and later calls return the same pointer. A
// failed start is remembered too: null is stored, so later tests fail in SetUp() instead of trying
// again. Creating the JVM attaches the calling thread, which is why SetUp() can simply ask for its
// JNIEnv.
JavaVM* testJvm() {
  static JavaVM* const vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + BUSYDAY_TEST_JAVA_CLASSES;
    // JavaVMOption holds a bare pointer to the characters, so these strings must stay alive and
    // unmoved until JNI_CreateJavaVM returns. They are non-const because the option field is a
    // char*. -Xrs makes the JVM use fewer operating system signals.
    std::string options[] = {"-Xcheck:jni", classPath, "-Xrs", "-Xmx64m", "-XX:+UseSerialGC"};
    std::vector<JavaVMOption> jvmOptions;
    for (std::string& option : options) jvmOptions.push_back({option.data(), nullptr});
    // The final JNI_FALSE tells the JVM not to ignore options it does not recognise: a misspelt
    // one makes creation fail rather than quietly running the tests without, say, -Xcheck:jni.
    JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(jvmOptions.size()), jvmOptions.data(), JNI_FALSE};
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    // The cast gives both return statements of the lambda the same type, which return type
    // deduction requires.
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

// Sends file descriptor 1 (where the JVM prints its -Xcheck:jni warnings) to a
// temporary file until end(); captures nest.
class StdoutCapture {
 public:
  // Works on the descriptor rather than on the C stream, because the JVM's native code writes its
  // warnings to descriptor 1 without passing through this program's streams.
  void begin() {
    // Text already buffered belongs to the old target; without this flush it would come out later,
    // inside the capture.
    std::fflush(stdout);
    file_ = std::tmpfile();
    // The duplicate remembers whatever descriptor 1 pointed at, not necessarily the real output.
    // That is how nesting works: an inner capture saves the outer one's temporary file and gives
    // it back in end(). Captures must therefore end in reverse order of their start.
    saved_ = dup(1);
    dup2(fileno(file_), 1);
  }
  // Needs a begin() before it, since it uses and closes what that call opened. Returns what was
  // written in between.
  std::string end() {
    // Flush before switching back, or the tail still in the buffer would go to the restored target
    // and be absent from the returned text.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::string text;
    // Descriptor 1 was a duplicate of this file's descriptor and shared its offset, so after the
    // writes the position is at the end. Reading has to start over from the beginning.
    std::rewind(file_);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
    // A file from tmpfile() is deleted when it is closed, so nothing is left on disk.
    std::fclose(file_);
    return text;
  }

 private:
  FILE* file_ = nullptr;
  int saved_ = -1;
};

// Forwards every call to another class: the host contract against a class that has none of it.
class RedirectedChannel final : public host::HostChannel {
 public:
  RedirectedChannel(std::unique_ptr<host::HostChannel> inner, std::string className)
      : inner_(std::move(inner)), className_(std::move(className)) {}
  // Swaps the class name and keeps the method name and signature, so the inner channel performs a
  // real lookup that fails at the method, not at the class. The temporary description lives until
  // the inner call returns.
  host::HostReply call(const host::HostMethod& method, std::span<const host::HostArg> args) override {
    return inner_->call({className_, method.name, method.signature}, args);
  }

 private:
  std::unique_ptr<host::HostChannel> inner_;
  std::string className_;
};

// Several listeners append to one shared list with their own name in front, so a single comparison
// shows who was called and in what order.
class RecordingRewardListener final : public VantaroRewardListener {
 public:
  explicit RecordingRewardListener(std::vector<std::string>& events, std::string name)
      : events_(events), name_(std::move(name)) {}
  void onRewardAdLoaded() override { events_.push_back(name_ + " loaded"); }
  void onRewardAdFailedToLoad() override { events_.push_back(name_ + " failed"); }
  void onUserEarnedReward() override { events_.push_back(name_ + " earned"); }

 private:
  // A reference, not a copy: the list must outlive the listener.
  std::vector<std::string>& events_;
  std::string name_;
};

#endif  // HOST_TEST_HAS_JVM

// Gives each test an emptied recorder, a new JNI channel and a captured standard output.
// TearDown() turns warnings in that output and leftover exceptions into failures, so a test can
// fail there although its own expectations held.
class JniHost : public ::testing::Test {
 protected:
  void SetUp() override {
#if !HOST_TEST_HAS_JVM
    // Skipping in SetUp() also keeps the test body from running.
    GTEST_SKIP() << "no JDK was found when this program was built, so there is no JVM to test the JNI "
                    "channel against (install default-jdk-headless and configure again)";
#else
    stage::Director::destroyInstance();
    stage::setLogToStderr(false);
    vm_ = testJvm();
    ASSERT_NE(vm_, nullptr) << "the JVM did not start";
    // A JNIEnv belongs to one thread. This succeeds because the tests run on the thread that
    // started the JVM; a different thread would get JNI_EDETACHED.
    ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_8), JNI_OK);
    jclass recorder = findClass("com/busyday/test/HostRecorder");
    ASSERT_NE(recorder, nullptr);
    // FindClass returns a local reference, which is not meant to be stored. The global one stays
    // valid in the field until TearDown() deletes it, and dropping the local one keeps it from
    // counting against the test.
    recorder_ = static_cast<jclass>(env_->NewGlobalRef(recorder));
    env_->DeleteLocalRef(recorder);
    callRecorder("reset", "()V");
    host::setHostChannel(std::make_unique<host::JniHostChannel>(vm_));
    // Capturing starts last. GoogleTest runs TearDown() even after a failed assertion in SetUp(),
    // so the flag tells it whether there is a capture to end.
    capture_.begin();
    capturing_ = true;
#endif
  }

  void TearDown() override {
#if HOST_TEST_HAS_JVM
    if (capturing_) {
      // Ended before anything else is reported, so that the failures below reach the real output
      // instead of the temporary file.
      const std::string output = capture_.end();
      // GoogleTest prints failures to stdout as well, so messages from the test body were captured
      // too and have to be replayed to be seen.
      std::fputs(output.c_str(), stdout);
      EXPECT_EQ(output.find("WARNING"), std::string::npos) << "the checked JVM warned:\n" << output;
    }
    host::setHostChannel(nullptr);
    if (env_) {
      EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
      // The JVM is shared by the whole process: an exception left here would still be pending when
      // the next test starts, and would make its first JNI calls invalid.
      env_->ExceptionClear();
      if (recorder_) env_->DeleteGlobalRef(recorder_);
    }
    stage::setLogToStderr(true);
#endif
  }

#if HOST_TEST_HAS_JVM
  // Returns a local reference that the caller deletes, or null after recording a failure.
  jclass findClass(const char* name) {
    jclass found = env_->FindClass(name);
    if (!found) {
      // A failed FindClass leaves an exception pending. Describing it prints the cause and clears
      // it, so the caller gets null and can go on using JNI.
      env_->ExceptionDescribe();
      ADD_FAILURE() << "no class " << name;
    }
    return found;
  }

  // Two string arguments are passed whatever the signature says. JNI reads as many as the
  // signature declares, so "()V" takes none and a one-string method takes the first. An omitted
  // argument goes over as null.
  void callRecorder(const char* method, const char* signature, std::optional<std::string> a = {},
                    std::optional<std::string> b = {}) {
    const jmethodID id = env_->GetStaticMethodID(recorder_, method, signature);
    // The fatal assertion leaves this helper, not the test that called it; the test carries on
    // with the failure recorded.
    ASSERT_NE(id, nullptr) << method;
    jstring first = a ? host::newJavaString(env_, *a) : nullptr;
    jstring second = b ? host::newJavaString(env_, *b) : nullptr;
    env_->CallStaticVoidMethod(recorder_, id, first, second);
    ASSERT_FALSE(env_->ExceptionCheck());
    if (first) env_->DeleteLocalRef(first);
    if (second) env_->DeleteLocalRef(second);
  }

  // The next call of `method` answers `answer` (null when empty); the last one added repeats.
  void addAnswer(const std::string& method, std::optional<std::string> answer) {
    const jmethodID id = env_->GetStaticMethodID(recorder_, "addAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring name = host::newJavaString(env_, method);
    // A missing answer crosses as a null reference, while an empty one becomes a real Java string
    // of length 0. The tests of answers need the two kept apart.
    jstring text = answer ? host::newJavaString(env_, *answer) : nullptr;
    env_->CallStaticVoidMethod(recorder_, id, name, text);
    EXPECT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(name);
    if (text) env_->DeleteLocalRef(text);
  }
  void resetRecorder() { callRecorder("reset", "()V"); }
  // Tests pass an empty name to stop the throwing.
  void throwIn(const std::string& method) { callRecorder("throwIn", "(Ljava/lang/String;)V", method); }

  // The calls the Java classes received since the last look, one "METHOD ARGS" each.
  std::vector<std::string> takeCalls() {
    // The Java side hands over its record as one string with a line break between calls. Looking
    // also empties the record, so each result covers just the calls made since the previous look.
    const jmethodID id = env_->GetStaticMethodID(recorder_, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env_->CallStaticObjectMethod(recorder_, id));
    EXPECT_FALSE(env_->ExceptionCheck());
    const std::string joined = host::fromJavaString(env_, text);
    // Deleted at once because this helper also runs inside the 16-reference frame of the long
    // test, where kept strings would look like a leak of the channel.
    env_->DeleteLocalRef(text);
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty record gives no lines, not one empty line. The last call has no line break after
    // it, so its end is clamped to the size: for "a\nb" the pieces end at 1 and 3, then start
    // becomes 4 and the loop stops. A trailing break would add an empty entry.
    while (!joined.empty() && start <= joined.size()) {
      const size_t end = std::min(joined.find('\n', start), joined.size());
      lines.push_back(joined.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // The length Java itself saw, in UTF-16 units. It exposes wrongly built strings that could still
  // look right after being converted back to UTF-8.
  int lastStringLength() {
    const jmethodID id = env_->GetStaticMethodID(recorder_, "lastStringLength", "()I");
    const jint length = env_->CallStaticIntMethod(recorder_, id);
    EXPECT_FALSE(env_->ExceptionCheck());
    return length;
  }

  JavaVM* vm_ = nullptr;
  // Valid on the test's own thread; code on another thread has to ask vm_ for its own.
  JNIEnv* env_ = nullptr;
  jclass recorder_ = nullptr;
  StdoutCapture capture_;
  bool capturing_ = false;
#endif
};

#if HOST_TEST_HAS_JVM

// The expected calls are a list because one game operation may reach Java more than once, as
// Show_Level_No does.
struct OperationCase {
  const char* operation;
  std::function<void()> run;
  std::vector<std::string> javaCalls;
};

TEST_F(JniHost, EveryOperationReachesItsJavaMethodWithItsArguments) {
  // The icon numbers fit a change from a centre measured upwards to a top left corner measured
  // downwards in a space 768 high: x = 920 - 100 / 2 = 870 and y = 768 - 111 - 100 / 2 = 607. A
  // slot of zeros gives 0 768 0 0 in the same way, which is what hiding the icon sends.
  const std::vector<OperationCase> cases = {
      {"isIconADLoaded", [] { Vantaro::isIconADLoaded(); }, {"isIconLoaded"}},
      {"isInterstitalADLoaded", [] { Vantaro::isInterstitalADLoaded(); }, {"isLoadinterstitialAd"}},
      {"isOverlayADLoaded", [] { Vantaro::isOverlayADLoaded(); }, {"isAlertLoaded"}},
      {"getBannerHeight", [] { Vantaro::getBannerHeight(); }, {"bannerHeight"}},
      {"ShowOverlayAD", [] { Vantaro::ShowOverlayAD(); }, {"ShowAlertAD"}},
      {"showMoreApps", [] { Vantaro::showMoreApps(); }, {"moreApps"}},
      {"showRewardAds", [] { Vantaro::showRewardAds(); }, {"RewardVideoAD"}},
      {"showAppOpenAD", [] { Vantaro::showAppOpenAD(); }, {"AppOpenAD"}},
      {"showBannerAdsTop", [] { Vantaro::showBannerAdsTop(); }, {"bannerAdTop"}},
      {"showBannerAdsBottom", [] { Vantaro::showBannerAdsBottom(); }, {"bannerAdBottom"}},
      {"hideBannerAds", [] { Vantaro::hideBannerAds(); }, {"hideBanner"}},
      {"showInterstitialAds", [] { Vantaro::showInterstitialAds(); }, {"interstitialAd"}},
      {"showRectangleBanner", [] { Vantaro::showRectangleBanner(4); }, {"showRectangleBanner 4"}},
      {"hideRectangleBanner", [] { Vantaro::hideRectangleBanner(); }, {"rectangleBannerHide"}},
      {"showIconAd", [] { Vantaro::showIconAd(920, 111, 100, 100); }, {"showIconAd 870 607 100 100"}},
      {"hideIconAd", [] { Vantaro::hideIconAd(); }, {"showIconAd 0 768 0 0"}},
      {"RateGame", [] { RaVedovid::RateGame(); }, {"Review_Popup"}},
      {"AppOpenMethod", [] { RaVedovid::AppOpenMethod(); }, {"AppOpenMethod"}},
      {"setFirebaseEvent", [] { RaVedovid::setFirebaseEvent("level_start"); }, {"firebaseEvent level_start"}},
      {"showSponsorAds", [] { RaVedovid::showSponsorAds(); }, {"showSponsorAdsMethod"}},
      {"showVideoSponsorAds", [] { RaVedovid::showVideoSponsorAds(); }, {"showVideoSponsorAdsMethod"}},
      {"Show_Level_No", [] { RaVedovid::Show_Level_No(7); }, {"Show_Level_call 7", "Show_Level_call 7"}},
  };
  for (const OperationCase& c : cases) {
    c.run();
    // Compares the whole record since the previous case, so an extra call fails as surely as a
    // missing one.
    EXPECT_EQ(takeCalls(), c.javaCalls) << c.operation;
    EXPECT_FALSE(env_->ExceptionCheck()) << c.operation;
  }
}

TEST_F(JniHost, JavaAnswersBecomeTheResultsTheGameSees) {
  // nullopt: the Java method returns null.
  const std::vector<std::pair<std::optional<std::string>, bool>> loaded = {
      {"YES", true}, {"yes", false}, {"YES ", false}, {" YES", false}, {"NO", false}, {"", false}, {std::nullopt, false},
  };
  // Paired with the Java method name because answers are queued under that name, which differs
  // from the name of the game's function.
  const std::vector<std::pair<const char*, bool (*)()>> checks = {
      {"isIconLoaded", &Vantaro::isIconADLoaded},
      {"isLoadinterstitialAd", &Vantaro::isInterstitalADLoaded},
      {"isAlertLoaded", &Vantaro::isOverlayADLoaded},
  };
  for (const auto& [method, check] : checks) {
    for (const auto& [answer, expected] : loaded) {
      // The last answer added repeats, so without a reset an answer from the previous round could
      // be served in place of the new one.
      resetRecorder();
      addAnswer(method, answer);
      EXPECT_EQ(check(), expected) << method << " answering '" << answer.value_or("null") << "'";
    }
  }

  const std::vector<std::pair<std::optional<std::string>, int>> heights = {
      {"90", 90}, {"0", 0}, {"abc", 0}, {"12abc", 0}, {"", 0}, {"-5", 0}, {"99999999999", 0}, {std::nullopt, 0},
  };
  // Text that is not entirely a non-negative number within int range reads as 0: "12abc" does not
  // become 12, "-5" is not passed on, and 99999999999 does not fit.
  for (const auto& [answer, expected] : heights) {
    resetRecorder();
    addAnswer("bannerHeight", answer);
    EXPECT_EQ(Vantaro::getBannerHeight(), expected) << "bannerHeight answering '" << answer.value_or("null") << "'";
  }

  resetRecorder();
  addAnswer("Show_Level_call", "first");
  addAnswer("Show_Level_call", "second");
  // Show_Level_No calls Java twice and returns the second answer. When that one is null the result
  // is empty; it does not fall back to "first".
  EXPECT_EQ(RaVedovid::Show_Level_No(2), "second");
  resetRecorder();
  addAnswer("Show_Level_call", "first");
  addAnswer("Show_Level_call", std::nullopt);
  EXPECT_EQ(RaVedovid::Show_Level_No(2), "");
}

TEST_F(JniHost, AClassWithoutTheHostMethodsMakesEveryOperationDoNothing) {
  // Replaces the channel installed by SetUp(). The class exists but has none of the methods, so
  // each lookup gets as far as the method and fails there.
  host::setHostChannel(std::make_unique<RedirectedChannel>(std::make_unique<host::JniHostChannel>(vm_),
                                                           "com/busyday/test/EmptyHostClass"));
  EXPECT_FALSE(Vantaro::isIconADLoaded());
  EXPECT_FALSE(Vantaro::isInterstitalADLoaded());
  EXPECT_FALSE(Vantaro::isOverlayADLoaded());
  EXPECT_EQ(Vantaro::getBannerHeight(), 0);
  EXPECT_FALSE(env_->ExceptionCheck());
  Vantaro::showInterstitialAds();
  Vantaro::showBannerAdsTop();
  Vantaro::showRectangleBanner(4);
  Vantaro::showIconAd(920, 111, 100, 100);
  Vantaro::hideIconAd();
  RaVedovid::RateGame();
  RaVedovid::setFirebaseEvent("level_start");
  EXPECT_EQ(RaVedovid::Show_Level_No(1), "");
  EXPECT_FALSE(env_->ExceptionCheck());
  // An empty record shows that nothing slipped past the redirection to the real host classes.
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JniHost, LookupsThatFailFindNothingAndLeaveNoPendingException) {
  // Called directly, because the game's functions turn a failed lookup into a default value and
  // would hide the reply checked here.
  host::JniHostChannel channel(vm_);
  const std::string text = "text";
  struct Case {
    const char* what;
    host::HostMethod method;
    std::vector<host::HostArg> args;
  };
  // Each case spoils one part of the request. JNI class names use slashes, so the dotted form is
  // not found; showIconAd takes four numbers and gets three; J stands for long in a JNI signature;
  // and "()" lacks a return type. A failed JNI lookup normally leaves an exception pending, which
  // the channel has to clear.
  const std::vector<Case> cases = {
      {"no such class", {"com/busyday/host/NoSuchClass", "moreApps", "()V"}, {}},
      {"no such method", {host::kAdBridgeClass, "noSuchMethod", "()V"}, {}},
      {"same name, other signature", {host::kAdBridgeClass, "bannerHeight", "()V"}, {}},
      {"instance class name with dots", {"com.busyday.host.AdBridge", "moreApps", "()V"}, {}},
      {"argument of the wrong type", host::methods::showRectangleBanner, {text}},
      {"missing argument", host::methods::showIconAd, {1, 2, 3}},
      {"a type the channel cannot pass", {host::kAdBridgeClass, "moreApps", "(J)V"}, {1}},
      {"malformed signature", {host::kAdBridgeClass, "moreApps", "()"}, {}},
  };
  for (const Case& c : cases) {
    const host::HostReply reply = channel.call(c.method, c.args);
    EXPECT_FALSE(reply.found) << c.what;
    EXPECT_FALSE(reply.text) << c.what;
    EXPECT_FALSE(env_->ExceptionCheck()) << c.what;
  }
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(channel.call(host::methods::moreApps, {}).found) << "the channel still works";
}

TEST_F(JniHost, AJavaMethodThatThrowsLeavesNoPendingException) {
  // With "YES" queued, a false result below must come from the throw and not from a missing
  // answer.
  addAnswer("isIconLoaded", "YES");
  throwIn("isIconLoaded");
  EXPECT_FALSE(Vantaro::isIconADLoaded());
  EXPECT_FALSE(env_->ExceptionCheck());
  throwIn("interstitialAd");
  Vantaro::showInterstitialAds();
  EXPECT_FALSE(env_->ExceptionCheck());
  throwIn("firebaseEvent");
  RaVedovid::setFirebaseEvent("crash");
  EXPECT_FALSE(env_->ExceptionCheck());
  // The throwing methods are recorded as well, which proves that the calls got into Java and were
  // not refused beforehand.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isIconLoaded", "interstitialAd", "firebaseEvent crash"}));

  throwIn("");
  EXPECT_TRUE(Vantaro::isIconADLoaded()) << "the next call works as before";

  jclass error = findClass("java/lang/IllegalStateException");
  ASSERT_NE(error, nullptr);
  // Leaves an exception pending on purpose. Most JNI functions may not be called in that state and
  // the checked JVM would warn, so the channel has to deal with it before its own lookups.
  // DeleteLocalRef is one of the few calls allowed meanwhile.
  env_->ThrowNew(error, "left pending by other native code");
  env_->DeleteLocalRef(error);
  EXPECT_TRUE(Vantaro::isIconADLoaded()) << "a call made with someone else's exception pending";
  EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JniHost, TextCrossesUnchangedInBothDirections) {
  struct Case {
    // Raw bytes, which need not be valid UTF-8.
    std::string sent;
    std::string received;  // as UTF-8
    int javaLength;        // UTF-16 units
  };
  // Lengths count UTF-16 units: the second text has seven characters of one unit and a balloon of
  // two, 9 in all. The third has a zero byte inside, so its length is given explicitly; code that
  // stopped at the zero would deliver 1. An invalid byte becomes one replacement character, and so
  // does a sequence cut after two of its three bytes: 4 + 1 = 5.
  const std::vector<Case> cases = {
      {"level_start", "level_start", 11},
      {"Stra\u00dfe \U0001F388", "Stra\u00dfe \U0001F388", 9},
      {std::string("a\0b", 3), std::string("a\0b", 3), 3},
      {"bad \xff byte", "bad \uFFFD byte", 10},
      {"cut \xe2\x82", "cut \uFFFD", 5},
  };
  for (const Case& c : cases) {
    RaVedovid::setFirebaseEvent(c.sent);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"firebaseEvent " + c.received});
    EXPECT_EQ(lastStringLength(), c.javaLength) << c.received;
  }
  // The other direction, with accented letters and a character outside the 16-bit range, which
  // UTF-16 stores as a pair.
  addAnswer("Show_Level_call", "Niveau \u00e9t\u00e9 \U0001F3D5");
  EXPECT_EQ(RaVedovid::Show_Level_No(1), "Niveau \u00e9t\u00e9 \U0001F3D5");
}

TEST_F(JniHost, RepeatedCallsReleaseEveryLocalReference) {
  // A fresh frame: the checked JVM warns as soon as more references are alive in
  // it than it planned for (16 asked + a margin of 32), so a single reference
  // kept by any of these calls shows after a few dozen rounds.
  ASSERT_EQ(env_->PushLocalFrame(16), 0);
  host::JniHostChannel channel(vm_);
  addAnswer("isIconLoaded", "YES");
  addAnswer("bannerHeight", "90");
  addAnswer("Show_Level_call", "Level");
  // The throwing path handles an exception object as well, and that reference has to be released
  // too.
  throwIn("interstitialAd");
  int loaded = 0;
  // Nothing in the loop looks for leaks. The warning would land in the captured output and
  // TearDown() would fail the test on it.
  for (int i = 0; i < 2000; ++i) {
    loaded += Vantaro::isIconADLoaded() ? 1 : 0;
    loaded += Vantaro::getBannerHeight() == 90 ? 1 : 0;
    loaded += Vantaro::isOverlayADLoaded() ? 1 : 0;  // a null answer
    RaVedovid::setFirebaseEvent("event");
    RaVedovid::Show_Level_No(i);
    Vantaro::showIconAd(920, 111, 100, 100);
    Vantaro::showInterstitialAds();  // throws
    channel.call({host::kAdBridgeClass, "noSuchMethod", "()V"}, {});
    channel.call({"com/busyday/host/NoSuchClass", "moreApps", "()V"}, {});
  }
  env_->PopLocalFrame(nullptr);
  // Two of the three queries count in each round, 2 x 2000 = 4000. The overlay has no answer
  // queued and must add nothing.
  EXPECT_EQ(loaded, 4000);
  resetRecorder();
}

TEST_F(JniHost, TenThousandCallsOfEveryOperationWithJavaSometimesThrowingLeaveNoTrace) {
  // Every operation, each with the Java method it reaches and whether that method answers.
  struct Operation {
    // Serves both as the name to make throw and as the label of a failure.
    const char* javaMethod;
    std::function<bool()> callAndCheck;  // false: the game saw a wrong answer
  };
  // A query answers "loaded" unless its Java method threw (then it must read as not loaded).
  const auto expect = [](bool threw, bool loaded) { return threw ? !loaded : loaded; };
  // The lambdas capture this by reference, so it has to be set before each callAndCheck() to say
  // whether the coming call will throw.
  bool threw = false;
  const std::vector<Operation> operations = {
      {"isIconLoaded", [&] { return expect(threw, Vantaro::isIconADLoaded()); }},
      {"isLoadinterstitialAd", [&] { return expect(threw, Vantaro::isInterstitalADLoaded()); }},
      {"isAlertLoaded", [&] { return !Vantaro::isOverlayADLoaded(); }},
      {"bannerHeight", [&] { return Vantaro::getBannerHeight() == (threw ? 0 : 90); }},
      {"ShowAlertAD", [] { Vantaro::ShowOverlayAD(); return true; }},
      {"moreApps", [] { Vantaro::showMoreApps(); return true; }},
      {"RewardVideoAD", [] { Vantaro::showRewardAds(); return true; }},
      {"AppOpenAD", [] { Vantaro::showAppOpenAD(); return true; }},
      {"bannerAdTop", [] { Vantaro::showBannerAdsTop(); return true; }},
      {"bannerAdBottom", [] { Vantaro::showBannerAdsBottom(); return true; }},
      {"hideBanner", [] { Vantaro::hideBannerAds(); return true; }},
      {"interstitialAd", [] { Vantaro::showInterstitialAds(); return true; }},
      {"showRectangleBanner", [] { Vantaro::showRectangleBanner(4); return true; }},
      {"rectangleBannerHide", [] { Vantaro::hideRectangleBanner(); return true; }},
      {"showIconAd", [] { Vantaro::showIconAd(920, 111, 100, 100); Vantaro::hideIconAd(); return true; }},
      {"Review_Popup", [] { RaVedovid::RateGame(); return true; }},
      {"AppOpenMethod", [] { RaVedovid::AppOpenMethod(); return true; }},
      {"firebaseEvent", [] { RaVedovid::setFirebaseEvent("level_start"); return true; }},
      {"showSponsorAdsMethod", [] { RaVedovid::showSponsorAds(); return true; }},
      {"showVideoSponsorAdsMethod", [] { RaVedovid::showVideoSponsorAds(); return true; }},
      {"Show_Level_call", [&] { return RaVedovid::Show_Level_No(3) == (threw ? "" : "Level"); }},
  };
  addAnswer("isIconLoaded", "YES");
  addAnswer("isLoadinterstitialAd", "YES");
  addAnswer("bannerHeight", "90");
  addAnswer("Show_Level_call", "Level");
  // All of it in one local frame of 16 references: a single reference kept by
  // any call makes the checked JVM warn within a few dozen rounds.
  ASSERT_EQ(env_->PushLocalFrame(16), 0);
  // A fixed seed gives the same rounds on each run, so a failing round can be reproduced.
  std::mt19937 rng(10000);
  int wrongAnswers = 0, throwingRounds = 0;
  for (int round = 0; round < 10000; ++round) {
    // One round in eight, one Java method throws at every call of that round.
    const bool throwing = rng() % 8 == 0;
    const Operation& thrower = operations[rng() % operations.size()];
    // Set in each round, also when nothing is to throw: the empty name cancels the thrower of the
    // round before.
    throwIn(throwing ? thrower.javaMethod : "");
    throwingRounds += throwing ? 1 : 0;
    for (const Operation& operation : operations) {
      // Compared by address, as thrower refers to an element of this same vector.
      threw = throwing && &operation == &thrower;
      if (!operation.callAndCheck()) ++wrongAnswers;
    }
    ASSERT_FALSE(env_->ExceptionCheck()) << "round " << round;
    if (round % 100 == 99) takeCalls();  // keeps the Java side's record small
  }
  env_->PopLocalFrame(nullptr);
  EXPECT_EQ(wrongAnswers, 0);
  // One round in eight of 10000 is about 1250. The bound makes sure that the throwing path was
  // really exercised.
  EXPECT_GT(throwingRounds, 1000);
  // The game goes on: every operation reaches Java once more.
  throwIn("");
  takeCalls();
  threw = false;
  for (const Operation& operation : operations) EXPECT_TRUE(operation.callAndCheck()) << operation.javaMethod;
  // 21 operations with one call each, plus the second call of two of them, make 23.
  EXPECT_EQ(takeCalls().size(), operations.size() + 2) << "showIconAd and Show_Level_No make two calls each";
  resetRecorder();
}

TEST_F(JniHost, TheLocalReferenceCheckSeesALeak) {
  // Makes sure the check above can fail: 100 references left alive in a frame of 16.
  StdoutCapture inner;
  // An inner capture keeps the deliberate warning out of the fixture's own one, where TearDown()
  // would count it as a failure.
  inner.begin();
  ASSERT_EQ(env_->PushLocalFrame(16), 0);
  // 100 references exceed the 16 asked for plus the margin of 32, so the warning is due well
  // before the loop ends.
  for (int i = 0; i < 100; ++i) env_->NewStringUTF("leaked");
  env_->PopLocalFrame(nullptr);
  const std::string output = inner.end();
  EXPECT_NE(output.find("JNI local refs"), std::string::npos) << output;
}

TEST_F(JniHost, AThreadThatIsNotAttachedIsAttachedForTheCallAndDetachedAtItsEnd) {
  addAnswer("isIconLoaded", "YES");
  jclass threadClass = findClass("java/lang/Thread");
  const jmethodID activeCount = env_->GetStaticMethodID(threadClass, "activeCount", "()I");
  // activeCount() counts the live threads of the current thread's group, so a native thread that
  // stayed attached would raise it by one.
  const jint threadsBefore = env_->CallStaticIntMethod(threadClass, activeCount);
  ASSERT_FALSE(env_->ExceptionCheck());

  bool detachedBefore = false, loaded = false, attachedDuring = false;
  std::thread game([&] {
    JNIEnv* env = nullptr;
    // Confirms the starting point: a new native thread is unknown to the JVM. It asks for its own
    // environment because env_ belongs to the test's thread.
    detachedBefore = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_EDETACHED;
    loaded = Vantaro::isIconADLoaded();
    // Asked after the call has returned, so the attachment is expected to last beyond a single
    // call, up to the end of the thread.
    attachedDuring = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK;
  });
  // Joining makes the three flags readable here and waits for the thread's exit, where the
  // detaching happens. Counting earlier could still find it attached.
  game.join();
  EXPECT_TRUE(detachedBefore);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(attachedDuring);
  const jint threadsAfter = env_->CallStaticIntMethod(threadClass, activeCount);
  ASSERT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(threadsAfter, threadsBefore) << "the thread stayed attached";
  env_->DeleteLocalRef(threadClass);
}

TEST_F(JniHost, RewardCallbacksFromJavaReachTheRegisteredListenerOnly) {
  jclass rewarded = findClass("com/sdk/vantaro/VantaroRewardedAdmob");
  ASSERT_NE(rewarded, nullptr);
  const jmethodID report = env_->GetStaticMethodID(rewarded, "report", "(I)V");
  ASSERT_NE(report, nullptr);
  // Java's report() calls back into the game for events 0, 1 and 2, which arrive as loaded, failed
  // and earned. An exported callback that cannot be found appears as a Java exception, which is
  // printed and cleared so that the next event can still run.
  auto reportAll = [&] {
    for (int event = 0; event < 3; ++event) {
      env_->CallStaticVoidMethod(rewarded, report, event);
      if (env_->ExceptionCheck()) {
        env_->ExceptionDescribe();
        ADD_FAILURE() << "the callback for event " << event << " did not reach the game";
      }
    }
  };

  std::vector<std::string> events;
  RecordingRewardListener first(events, "first");
  RecordingRewardListener second(events, "second");
  // Starts from no listener, whatever ran earlier in the process.
  removeVantaroRewardListener();
  reportAll();
  EXPECT_TRUE(events.empty()) << "no listener: nothing happens";

  setVantaroRewardListener(&first);
  reportAll();
  // Registered without removing the first, to show that a new listener replaces the old one
  // instead of joining it.
  setVantaroRewardListener(&second);
  reportAll();
  // The listeners are local objects registered by pointer, so they must be unregistered before the
  // test returns.
  removeVantaroRewardListener();
  reportAll();
  // Four rounds of three events give twelve callbacks, of which the six made with a listener in
  // place are recorded.
  EXPECT_EQ(events, (std::vector<std::string>{"first loaded", "first failed", "first earned", "second loaded",
                                              "second failed", "second earned"}));
  env_->DeleteLocalRef(rewarded);
}

#else

// The body never runs, as SetUp() skips it. It exists so that a build without a JVM reports the
// reason instead of showing no test.
TEST_F(JniHost, NeedsAJdk) {}

#endif  // HOST_TEST_HAS_JVM

}  // namespace
