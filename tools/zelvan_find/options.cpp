/*
 * Turns the command line into an Options value, or throws std::invalid_argument with the message
 * to print. ParseOptions looks each argument up in a table of options that take a value, then in a
 * table of flags; what is no option becomes a word of the query. WantsJson reads the raw arguments
 * on its own, because after a throw there is no Options value to tell how the error should be
 * printed.
 */
#include "tools/zelvan_find/options.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>

namespace zelvan::cli {

const char kUsage[] =
    "usage: zelvan-find [options] [--] QUERY...   (QUERY may be left out with --filter)\n"
    "  -d, --dir DIR          search below DIR\n"
    "  -x, --exclude DIR      skip DIR and everything below it\n"
    "  -f, --filter LIST      only names matching LIST, e.g. \"*.txt;*.md\"\n"
    "      --from N           first match to deliver (0-based, default 0)\n"
    "  -n, --count N          number of names to deliver (default 100; 0: no limit of the tool's own,\n"
    "                         the application decides)\n"
    "      --or               any word may match (default: all words)\n"
    "  -w, --whole-words      words match whole words only\n"
    "  -c, --case             case-sensitive\n"
    "      --dirs             include directories\n"
    "      --no-files         leave files out\n"
    "  -t, --timeout MS       longest wait for the reply (default 5000, at most 65535; 0: one look for a\n"
    "                         reply that is already there, so usually 1, a time-out)\n"
    "      --start-wait MS    longest wait for a launched application (default 15000)\n"
    "      --json             print JSON: the code, the total and the names, or the code and the error\n"
    "      --check            print whether the application is usable, and exit\n"
    "      --version          print the tool's version and the library it loaded, and exit\n"
    "  -h, --help             this text\n"
    "  --                     everything after it is the query, even words that begin with '-'\n"
    "The exit code is the search's result code (0 found, 1 time-out, 3 not delivered, 9 not installed, 99 failed;\n"
    "64 for a wrong command line).\n";

namespace {

// Text without digits and overflow both make stoul throw; setting used to 0 sends them to the same
// error as the other bad values. Comparing used with the length refuses trailing characters:
// "10ms" stops after 2 of 4.
unsigned Number(const std::wstring& text, const std::wstring& option, unsigned max) {
  size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(text, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value > max) {
    throw std::invalid_argument("option " + std::string(option.begin(), option.end()) + " needs a number up to " +
                                std::to_string(max));
  }
  return static_cast<unsigned>(value);
}

}  // namespace

Options ParseOptions(const std::vector<std::wstring>& args) {
  Options o;
  using Setter = std::function<void(const std::wstring&)>;
  // The setters hold o by reference and run inside the loop below. Their limits keep later casts
  // from losing bits: 0x7FFFFFFF is the largest int, and 65535 the largest unsigned short, the
  // type in which FindW is given the time-out.
  const std::map<std::wstring, Setter> withValue = {
      {L"--dir", [&](const std::wstring& v) { o.dir = v; }},
      {L"--exclude", [&](const std::wstring& v) { o.exclude = v; }},
      {L"--filter", [&](const std::wstring& v) { o.filter = v; }},
      {L"--from", [&](const std::wstring& v) { o.from = static_cast<int>(Number(v, L"--from", 0x7FFFFFFF)); }},
      {L"--count", [&](const std::wstring& v) { o.count = static_cast<int>(Number(v, L"--count", 0x7FFFFFFF)); }},
      {L"--timeout", [&](const std::wstring& v) { o.timeout = Number(v, L"--timeout", 65535); }},
      {L"--start-wait", [&](const std::wstring& v) { o.startWait = Number(v, L"--start-wait", 600000); }},
  };
  // A flag found here can only be set to true, which is why --no-files, which clears one, has a
  // branch of its own.
  const std::map<std::wstring, bool*> flags = {
      {L"--or", &o.spaceOr},         {L"--whole-words", &o.wholeWords},
      {L"--case", &o.caseSensitive}, {L"--dirs", &o.includeDirs},
      {L"--json", &o.json},          {L"--check", &o.check},
      {L"--help", &o.help},          {L"--version", &o.version},
  };
  const std::map<std::wstring, std::wstring> shortNames = {
      {L"-d", L"--dir"},         {L"-x", L"--exclude"}, {L"-f", L"--filter"},  {L"-n", L"--count"},
      {L"-w", L"--whole-words"}, {L"-c", L"--case"},    {L"-t", L"--timeout"}, {L"-h", L"--help"}};
  std::vector<std::wstring> words;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::wstring arg = args[i];
    if (arg == L"--") {
      ++i;
      break;
    }
    // Done before both lookups, so the tables need the long names only. Messages use them too: a
    // final "-t" is reported as "--timeout" needing a value.
    if (auto s = shortNames.find(arg); s != shortNames.end()) arg = s->second;
    if (auto v = withValue.find(arg); v != withValue.end()) {
      if (i + 1 >= args.size())
        throw std::invalid_argument("option " + std::string(arg.begin(), arg.end()) + " needs a value");
      // Takes the next argument whatever it looks like and steps over it, so a value that begins
      // with '-' is not read as an option.
      v->second(args[++i]);
    } else if (auto f = flags.find(arg); f != flags.end()) {
      *f->second = true;
    } else if (arg == L"--no-files") {
      o.includeFiles = false;
    } else if (arg.size() > 1 && arg[0] == L'-') {
      throw std::invalid_argument("unknown option " + std::string(arg.begin(), arg.end()));
    } else {
      // A lone "-" lands here as well, since the test above asks for more than one character.
      words.push_back(arg);
    }
  }
  // Adds what follows "--" unexamined. For "--or -- -x a" the loop stops with i at 2, and "-x" and
  // "a" become words; without "--", i equals the size and nothing is added.
  words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  // Joined with single blanks, so the quoted argument "a b" and the two arguments a and b give the
  // same query.
  for (const std::wstring& w : words) {
    if (!o.query.empty()) o.query += L' ';
    o.query += w;
  }
  // A filter alone is a search too: every name it answers.
  if (o.query.empty() && o.filter.empty() && !o.check && !o.help && !o.version) {
    // A bare "--" with nothing after it ends here too. The three options exempted above finish in
    // Run before any search, so they need no query.
    throw std::invalid_argument("no query given");
  }
  return o;
}

bool WantsJson(const std::vector<std::wstring>& args) {
  // After "--" the text "--json" is a query word, so the scan stops there. Without a "--", options
  // is the end of the list and all of it is scanned.
  const auto options = std::find(args.begin(), args.end(), std::wstring(L"--"));
  return std::find(args.begin(), options, std::wstring(L"--json")) != options;
}

}  // namespace zelvan::cli
