/*
 * Carries one search exchange from request text to reply text. AnswerRequest chains the steps:
 * ReadSearchRequest turns the JSON members into SearchOptions, RunSearch walks the folders, and
 * WriteSearchReply puts the outcome into JSON. A std::exception from any of the three ends in the
 * reply for an empty outcome. No state is kept from one request to the next.
 */
#include "tools/zelvan_app/search_request.h"

#include <stdexcept>

#include "contract/search_application.h"
#include "json/json.h"

namespace zelvan::app {
namespace {

// wchar_t and char16_t are both UTF-16 units on this platform.
std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::u16string ToUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// Member returns a reference, so the null it hands out for an absent member has to outlive the
// call.
const json::Value kNull;

const json::Value& Member(const json::Value& request, std::u16string_view name) {
  const json::Value* value = request.Find(name);
  return value ? *value : kNull;
}

std::wstring Text(const json::Value& request, std::u16string_view name) {
  return ToWide(Member(request, name).AsString());
}

bool Flag(const json::Value& request, std::u16string_view name) { return Member(request, name).AsBool(); }

}  // namespace

SearchOptions ReadSearchRequest(std::u16string_view request, const std::wstring& defaultFolder) {
  const json::Value value = json::Parse(request);
  if (value.kind() != json::Kind::kObject) throw std::invalid_argument("the request is not a JSON object");
  if (Member(value, member::kCmd).AsInt64() != kSearchCommand)
    throw std::invalid_argument("the request is not a search");

  SearchOptions options;
  const std::wstring dir = Text(value, member::kQueryDir);
  // The root is settled before the exclusions because they resolve against it: with the default
  // D:\data, a QueryDir of "docs" and an ExcludeDir of "old;tmp" skip D:\data\docs\old and
  // D:\data\docs\tmp.
  options.root = dir.empty() ? defaultFolder : NormalizeFolder(dir, defaultFolder);
  for (const auto& excluded : SplitList(Text(value, member::kExcludeDir), L';')) {
    options.excluded.push_back(NormalizeFolder(excluded, options.root));
  }
  options.query = Text(value, member::kQueryStr);
  options.wordOptions = {.anyWord = Flag(value, member::kSpaceOr),
                         .wholeWords = Flag(value, member::kWholeWords),
                         .caseSensitive = Flag(value, member::kCaseSensitive)};
  options.filter = Text(value, member::kQueryFilter);
  options.includeDirs = Flag(value, member::kIncludeDir);
  // Reads includeDirs, so it has to follow the line above. IncludeDir alone gives folders only;
  // both flags unset gives files only.
  options.includeFiles = Flag(value, member::kIncludeFiles) || !options.includeDirs;
  options.first = Member(value, member::kQueryFrom).AsInt64();
  options.limit = Member(value, member::kQueryCount).AsInt64();
  return options;
}

std::string WriteSearchReply(const SearchOutcome& outcome) {
  json::Value reply;
  reply.Add(member::kCount, outcome.total);
  // A reference to the array inside reply, so the entries appended below become part of it.
  json::Value& results = reply.Add(member::kResults, json::Value::MakeArray());
  for (const auto& name : outcome.names) {
    json::Value entry;
    entry.Add(member::kFileName, ToUtf16(name));
    results.Append(std::move(entry));
  }
  return json::WriteCompact(reply);
}

std::string AnswerRequest(std::u16string_view request, const std::wstring& defaultFolder) {
  try {
    return WriteSearchReply(RunSearch(ReadSearchRequest(request, defaultFolder)));
  } catch (const std::exception&) {
    return WriteSearchReply({});
  }
}

}  // namespace zelvan::app
