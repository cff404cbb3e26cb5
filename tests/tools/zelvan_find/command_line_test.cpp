// zelvan-find's command line: the request each option makes, as the scripted
// peer records it; 64 and one line for a wrong command line; what --check
// prints; and a failed search's code as the exit code, with its message.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/request_text.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_registry.h"
#include "tests/tools/zelvan_find/tool_run.h"
#include "zelvanlib.h"

namespace zelvan::test {
namespace {

// What the desktop holds while a row runs.
enum class Scene {
  kAnsweringPeer,
  kSlowPeer,  // replies after kSlowReplyMs
  kRefusingPeer,
  kGarbledPeer,
  kNothing,    // nothing running, nothing to start
  kInstalled,  // registered, recent enough; it exits at once when started
  kTooOld,
  kReady,  // the running marker and the service mutex
  kNoServiceMutex,
};

constexpr char kNoNames[] = R"({"count":0,"results":[]})";
// Far past a short --timeout, well within the default one.
constexpr DWORD kSlowReplyMs = 1500;
// Short of the longest default wait, --start-wait's 15 s, which no row asks
// to sit out: a wait that ignored its option would take that long.
constexpr DWORD kShortOfTheDefaultWaits = 12000;

class Setting {
 public:
  explicit Setting(Scene scene)
      : installPath_(kInstallKey, kInstallValue,
                     scene == Scene::kInstalled ? std::optional(BinDir() + "fixture_v1_0_1_235.exe")
                     : scene == Scene::kTooOld  ? std::optional(BinDir() + "fixture_v1_0_1_234.exe")
                                                : std::nullopt) {
    switch (scene) {
      case Scene::kAnsweringPeer:
        peer_.emplace(PeerScript{.reply = kNoNames});
        break;
      case Scene::kSlowPeer:
        peer_.emplace(PeerScript{.reply = kNoNames, .replyDelayMs = kSlowReplyMs});
        break;
      case Scene::kRefusingPeer:
        peer_.emplace(PeerScript{.reply = kNoNames, .answer = 0});
        break;
      case Scene::kGarbledPeer:
        peer_.emplace(PeerScript{.reply = "{"});
        break;
      case Scene::kReady:
        mutex_.reset(CreateMutexA(nullptr, FALSE, kServiceMutexName));
        [[fallthrough]];
      case Scene::kNoServiceMutex:
        marker_.reset(CreateWindowExA(0, "STATIC", kRunningMarkerTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                      nullptr));
        break;
      default:
        break;
    }
  }

  bool HasPeer() const { return peer_.has_value(); }
  std::vector<RecordedRequest> Requests() const { return peer_ ? peer_->Requests() : std::vector<RecordedRequest>{}; }

 private:
  ScopedRegistryValue installPath_;
  std::optional<ScriptedPeer> peer_;
  UniqueKernelHandle mutex_;
  UniqueWindow marker_;
};

// In an expected output, the text of --help.
constexpr char kUsage[] = "%USAGE%";
constexpr char kEmptySummary[] = "-- 0 names delivered, 0 matches in all\r\n";

using RequestChange = void (*)(ExpectedRequest&);
constexpr RequestChange kDefaults = [](ExpectedRequest&) {};
// The run must leave the peer's record as it was.
constexpr RequestChange kSendsNone = nullptr;

struct CommandLineCase {
  Scene scene;
  const char* arguments;
  // How the one request the run sends differs from a plain search for "word".
  RequestChange request;
  DWORD code = 0;
  std::string out = kEmptySummary;
  std::string errors;
};

std::string Error(const std::string& message) { return "zelvan-find: " + message + "\r\n"; }
// What is wrong, on one line: the options themselves are left to --help.
std::string WrongCommandLine(const std::string& message) { return Error(message + " (try --help)"); }
std::string JsonError(int code, const std::string& message) {
  return "{\"code\":" + std::to_string(code) + ",\"error\":\"" + message + "\"}\r\n";
}

const std::string kTimedOut = "the application did not answer in time (try a longer --timeout)";
const std::string kRefused = "the request could not be delivered: the application is not running or is busy";
const std::string kNotInstalled =
    "the application is not installed (no zelvan.exe beside the library, none registered)";

// Rows of one scene stand together: the scene is set up once for them.
const CommandLineCase kCases[] = {
    {Scene::kAnsweringPeer, "word", kDefaults},
    {Scene::kAnsweringPeer, "two words", [](ExpectedRequest& r) { r.queryStr = "two\\u0020words"; }},
    {Scene::kAnsweringPeer, "--dir C:\\data word", [](ExpectedRequest& r) { r.queryDir = "C\\u003a\\\\data"; }},
    {Scene::kAnsweringPeer, "-d C:\\data word", [](ExpectedRequest& r) { r.queryDir = "C\\u003a\\\\data"; }},
    {Scene::kAnsweringPeer, "--exclude skip word", [](ExpectedRequest& r) { r.excludeDir = "skip"; }},
    {Scene::kAnsweringPeer, "-x skip word", [](ExpectedRequest& r) { r.excludeDir = "skip"; }},
    {Scene::kAnsweringPeer, "--filter *.txt;*.md word",
     [](ExpectedRequest& r) { r.queryFilter = "\\u002a\\u002etxt\\u003b\\u002a\\u002emd"; }},
    {Scene::kAnsweringPeer, "-f *.txt word", [](ExpectedRequest& r) { r.queryFilter = "\\u002a\\u002etxt"; }},
    // A filter alone is a search for every name it answers.
    {Scene::kAnsweringPeer, "-f *.txt",
     [](ExpectedRequest& r) {
       r.queryStr = "";
       r.queryFilter = "\\u002a\\u002etxt";
     }},
    {Scene::kAnsweringPeer, "--from 7 word", [](ExpectedRequest& r) { r.queryFrom = 7; }},
    {Scene::kAnsweringPeer, "--from 2147483647 word", [](ExpectedRequest& r) { r.queryFrom = 2147483647; }},
    {Scene::kAnsweringPeer, "--count 25 word", [](ExpectedRequest& r) { r.queryCount = 25; }},
    {Scene::kAnsweringPeer, "-n 2147483647 word", [](ExpectedRequest& r) { r.queryCount = 2147483647; }},
    {Scene::kAnsweringPeer, "-n 0 word", [](ExpectedRequest& r) { r.queryCount = 0; }},
    {Scene::kAnsweringPeer, "--or word", [](ExpectedRequest& r) { r.spaceOr = true; }},
    {Scene::kAnsweringPeer, "--whole-words word", [](ExpectedRequest& r) { r.wholeWords = true; }},
    {Scene::kAnsweringPeer, "-w word", [](ExpectedRequest& r) { r.wholeWords = true; }},
    {Scene::kAnsweringPeer, "--case word", [](ExpectedRequest& r) { r.caseSensitive = true; }},
    {Scene::kAnsweringPeer, "-c word", [](ExpectedRequest& r) { r.caseSensitive = true; }},
    {Scene::kAnsweringPeer, "--dirs word", [](ExpectedRequest& r) { r.includeDir = true; }},
    {Scene::kAnsweringPeer, "--no-files word", [](ExpectedRequest& r) { r.includeFiles = false; }},
    // Options count after the query too, up to "--".
    {Scene::kAnsweringPeer, "word --or", [](ExpectedRequest& r) { r.spaceOr = true; }},
    {Scene::kAnsweringPeer, "-- -dash", [](ExpectedRequest& r) { r.queryStr = "\\u002ddash"; }},
    {Scene::kAnsweringPeer, "word -- --or -n",
     [](ExpectedRequest& r) { r.queryStr = "word\\u0020\\u002d\\u002dor\\u0020\\u002dn"; }},
    // Neither wait goes into the request.
    {Scene::kAnsweringPeer, "-t 3000 --start-wait 100 word", kDefaults},
    {Scene::kAnsweringPeer, "--json word", kDefaults, 0, "{\"code\":0,\"total\":0,\"names\":[]}\r\n"},
    {Scene::kAnsweringPeer, "--help", kSendsNone, 0, kUsage},
    {Scene::kAnsweringPeer, "-h", kSendsNone, 0, kUsage},
    // A wrong command line sends nothing.
    {Scene::kAnsweringPeer, "--bogus word", kSendsNone, 64, "", WrongCommandLine("unknown option --bogus")},
    {Scene::kAnsweringPeer, "-z word", kSendsNone, 64, "", WrongCommandLine("unknown option -z")},
    {Scene::kAnsweringPeer, "--json --bogus word", kSendsNone, 64, JsonError(64, "unknown option --bogus"),
     WrongCommandLine("unknown option --bogus")},
    {Scene::kAnsweringPeer, "word --dir", kSendsNone, 64, "", WrongCommandLine("option --dir needs a value")},
    {Scene::kAnsweringPeer, "word -n", kSendsNone, 64, "", WrongCommandLine("option --count needs a value")},
    {Scene::kAnsweringPeer, "word --start-wait", kSendsNone, 64, "",
     WrongCommandLine("option --start-wait needs a value")},
    {Scene::kAnsweringPeer, "", kSendsNone, 64, "", WrongCommandLine("no query given")},
    {Scene::kAnsweringPeer, "--or --", kSendsNone, 64, "", WrongCommandLine("no query given")},
    {Scene::kAnsweringPeer, "--json", kSendsNone, 64, JsonError(64, "no query given"),
     WrongCommandLine("no query given")},
    {Scene::kAnsweringPeer, "--json -n many word", kSendsNone, 64,
     JsonError(64, "option --count needs a number up to 2147483647"),
     WrongCommandLine("option --count needs a number up to 2147483647")},
    // Past 32 bits: not wrapped round to a small count.
    {Scene::kAnsweringPeer, "-n 4294967296 word", kSendsNone, 64, "",
     WrongCommandLine("option --count needs a number up to 2147483647")},
    {Scene::kAnsweringPeer, "--from -1 word", kSendsNone, 64, "",
     WrongCommandLine("option --from needs a number up to 2147483647")},
    {Scene::kAnsweringPeer, "-t 65536 word", kSendsNone, 64, "",
     WrongCommandLine("option --timeout needs a number up to 65535")},
    {Scene::kAnsweringPeer, "-t 5s word", kSendsNone, 64, "",
     WrongCommandLine("option --timeout needs a number up to 65535")},
    {Scene::kAnsweringPeer, "--start-wait 600001 word", kSendsNone, 64, "",
     WrongCommandLine("option --start-wait needs a number up to 600000")},

    {Scene::kSlowPeer, "-t 200 word", kDefaults, FIND_TIMEOUT, "", Error(kTimedOut)},
    {Scene::kSlowPeer, "--json --timeout 200 word", kDefaults, FIND_TIMEOUT, JsonError(FIND_TIMEOUT, kTimedOut),
     Error(kTimedOut)},
    {Scene::kSlowPeer, "word", kDefaults},
    {Scene::kRefusingPeer, "word", kDefaults, FIND_SEND_FAILED, "", Error(kRefused)},
    {Scene::kRefusingPeer, "--json word", kDefaults, FIND_SEND_FAILED, JsonError(FIND_SEND_FAILED, kRefused),
     Error(kRefused)},
    {Scene::kGarbledPeer, "--json word", kDefaults, FIND_FAILED,
     JsonError(FIND_FAILED, "the search failed (unreadable reply or out of memory)"),
     Error("the search failed (unreadable reply or out of memory)")},

    {Scene::kNothing, "word", kSendsNone, FIND_NOT_INSTALLED, "", Error(kNotInstalled)},
    {Scene::kNothing, "--json word", kSendsNone, FIND_NOT_INSTALLED, JsonError(FIND_NOT_INSTALLED, kNotInstalled),
     Error(kNotInstalled)},
    {Scene::kNothing, "--check", kSendsNone, REQ_NOT_INSTALLED, "9 not installed\r\n"},
    {Scene::kNothing, "--check --json", kSendsNone, REQ_NOT_INSTALLED, "{\"code\":9,\"state\":\"not installed\"}\r\n"},
    // The tool starts the application itself and waits for its window.
    {Scene::kInstalled, "--start-wait 300 word", kSendsNone, FIND_SEND_FAILED, "",
     Error("starting the search application...") + Error("the application did not come up within 300 ms")},
    {Scene::kInstalled, "--json --start-wait 300 word", kSendsNone, FIND_SEND_FAILED,
     JsonError(FIND_SEND_FAILED, "the application did not come up within 300 ms"),
     Error("starting the search application...") + Error("the application did not come up within 300 ms")},
    {Scene::kInstalled, "--check", kSendsNone, REQ_INSTALLED, "2 installed, not running\r\n"},
    {Scene::kInstalled, "--check --json", kSendsNone, REQ_INSTALLED,
     "{\"code\":2,\"state\":\"installed, not running\"}\r\n"},
    {Scene::kTooOld, "--check", kSendsNone, REQ_TOO_OLD, "4 installed, but the version is too old\r\n"},
    {Scene::kTooOld, "--check --json", kSendsNone, REQ_TOO_OLD,
     "{\"code\":4,\"state\":\"installed, but the version is too old\"}\r\n"},
    {Scene::kReady, "--check", kSendsNone, REQ_READY, "0 ready: the application is running\r\n"},
    {Scene::kNoServiceMutex, "--check", kSendsNone, REQ_NO_SERVICE_MUTEX,
     "10 running, but its search service is not up\r\n"},
    {Scene::kNoServiceMutex, "--check --json", kSendsNone, REQ_NO_SERVICE_MUTEX,
     "{\"code\":10,\"state\":\"running, but its search service is not up\"}\r\n"},
};

std::string WithUsage(std::string text, const std::string& usage) {
  if (const size_t at = text.find(kUsage); at != std::string::npos) text.replace(at, sizeof kUsage - 1, usage);
  return text;
}

TEST(ZelvanFindCommandLineTest, EachCommandLineAgainstWhatItMeets) {
  ASSERT_FALSE(FindWindowA(kEndpointWindowClass, kServerWindowName)) << "a search endpoint is already running";
  ASSERT_FALSE(FindWindowA(nullptr, kRunningMarkerTitle)) << "the application is already running";
  const std::string usage = RunTool("--help").out;
  ASSERT_EQ(usage.rfind("usage: zelvan-find [options]", 0), 0u) << usage;

  Scene scene{};
  std::unique_ptr<Setting> setting;
  for (const CommandLineCase& c : kCases) {
    if (!setting || scene != c.scene) {
      // Gone before the next comes up: two peers would share one title.
      setting.reset();
      setting = std::make_unique<Setting>(c.scene);
      scene = c.scene;
    }
    const size_t before = setting->Requests().size();
    const DWORD start = GetTickCount();
    const ToolRun run = RunTool(c.arguments);
    EXPECT_LT(GetTickCount() - start, kShortOfTheDefaultWaits) << c.arguments;
    EXPECT_EQ(run.code, c.code) << c.arguments;
    EXPECT_EQ(run.out, WithUsage(c.out, usage)) << c.arguments;
    EXPECT_EQ(run.errors, WithUsage(c.errors, usage)) << c.arguments;

    const std::vector<RecordedRequest> requests = setting->Requests();
    if (!c.request) {
      EXPECT_EQ(requests.size(), before) << c.arguments << ": sent a request";
      continue;
    }
    ASSERT_TRUE(setting->HasPeer()) << c.arguments << ": no peer to record its request";
    ExpectedRequest expected{.queryStr = "word", .queryCount = 100, .includeFiles = true};
    c.request(expected);
    ASSERT_EQ(requests.size(), before + 1) << c.arguments;
    EXPECT_EQ(requests.back().text, RequestText(expected)) << c.arguments;
  }
}

}  // namespace
}  // namespace zelvan::test
