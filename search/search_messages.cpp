#include "search/search_messages.h"

#include <algorithm>
#include <cstring>

#include "contract/search_application.h"
#include "json/dom_builder.h"
#include "json/json.h"
#include "json/reader.h"
#include "search/compact_reply.h"

namespace zelvan {
namespace {

// Follows the reader's events and keeps only what a reply is read for, so
// the names go straight from the text into their strings and everything else
// is passed over without being built.
class ReplySink {
 public:
  explicit ReplySink(size_t textSize) : textSize_(textSize) {}

  void Null() {
    if (!Divert([](json::DomBuilder& b) { b.Null(); })) Scalar(json::Value());
  }
  void Bool(bool v) {
    if (!Divert([&](json::DomBuilder& b) { b.Bool(v); })) Scalar(json::Value(v));
  }
  void Number(const json::Number& n) {
    if (!Divert([&](json::DomBuilder& b) { b.Number(n); })) Scalar(n.integral ? json::Value(n.i) : json::Value(n.d));
  }
  [[gnu::always_inline]] void String(std::u16string_view s) {
    if (inPlace_) {
      inPlace_ = false;
      return names_.KeepLast(s.size());
    }
    if (Divert([&](json::DomBuilder& b) { b.String(s); })) return;
    switch (SlotHere()) {
      case Slot::kCount:
        count_ = json::IntegerTextToInt64(s);
        break;
      case Slot::kFileName:
        names_.SetLast(s);
        break;
      default:
        Scalar(json::Value());
    }
  }
  // A FileName string is decoded straight into the names' buffer.
  [[gnu::always_inline]] char16_t* StringRoom(size_t n) {
    if (inner_ != 0 || SlotHere() != Slot::kFileName) return nullptr;
    inPlace_ = true;
    return names_.LastRoom(n);
  }
  [[gnu::always_inline]] void Key(std::u16string_view name) {
    if (Divert([&](json::DomBuilder& b) { b.Key(name); })) return;
    if (level_ == 1) {
      key_ = Is(name, member::kCount) ? Name::kCount : Is(name, member::kResults) ? Name::kResults : Name::kOther;
    } else {
      key_ = Is(name, member::kFileName) ? Name::kFileName : Name::kOther;
    }
  }
  [[gnu::always_inline]] void BeginArray() { Open(false); }
  [[gnu::always_inline]] void BeginObject() { Open(true); }
  [[gnu::always_inline]] void EndArray() { Close(false); }
  [[gnu::always_inline]] void EndObject() { Close(true); }

  SearchReply Result() {
    SearchReply reply;
    const auto total = static_cast<int32_t>(static_cast<uint32_t>(count_));
    if (hasList_ && total > 0) {
      reply.hasFiles = true;
      reply.total = total;
      reply.names = std::move(names_);
    }
    return reply;
  }

 private:
  enum class Name { kOther, kCount, kResults, kFileName };

  // Every element's member names are compared: against a name whose length
  // is known when compiling, a compare of whole words.
  template <size_t N>
  static bool Is(std::u16string_view name, const char16_t (&wanted)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), wanted, (N - 1) * sizeof(char16_t)) == 0;
  }
  enum class Slot { kTop, kOther, kCount, kResults, kElement, kFileName };

  // Where the value that starts now belongs. Levels: 0 the reply itself,
  // 1 inside the reply object, 2 inside "results", 3 inside an element.
  Slot SlotHere() const {
    switch (level_) {
      case 0:
        return Slot::kTop;
      case 1:
        return key_ == Name::kCount ? Slot::kCount : key_ == Name::kResults ? Slot::kResults : Slot::kOther;
      case 2:
        return Slot::kElement;
      default:
        return key_ == Name::kFileName ? Slot::kFileName : Slot::kOther;
    }
  }

  // Inside a container that is passed over (or captured as a FileName), the
  // events go nowhere (or to the capture).
  template <class Event>
  bool Divert(Event event) {
    if (inner_ == 0) return false;
    if (capturing_) event(capture_);
    return true;
  }

  void Scalar(const json::Value& v) {
    switch (SlotHere()) {
      case Slot::kCount:
        count_ = v.AsInt64();
        break;
      case Slot::kResults:
        NoList();
        break;
      case Slot::kElement:
        names_.Append();
        break;
      case Slot::kFileName:
        names_.SetLast(json::WriteCompactPlain(v));
        break;
      default:
        break;
    }
  }

  [[gnu::always_inline]] void Open(bool object) {
    if (inner_ > 0) {
      ++inner_;
      if (capturing_) object ? capture_.BeginObject() : capture_.BeginArray();
      return;
    }
    switch (SlotHere()) {
      case Slot::kTop:
        if (object) return void(level_ = 1);
        break;
      case Slot::kCount:
        count_ = 0;
        break;
      case Slot::kResults:
        if (!object) {
          hasList_ = true;
          names_.Clear();
          ReserveNames();
          return void(level_ = 2);
        }
        NoList();
        break;
      case Slot::kElement:
        names_.Append();
        if (object) {
          key_ = Name::kOther;
          return void(level_ = 3);
        }
        break;
      case Slot::kFileName:
        capturing_ = true;
        capture_ = json::DomBuilder();
        object ? capture_.BeginObject() : capture_.BeginArray();
        break;
      case Slot::kOther:
        break;
    }
    inner_ = 1;
  }

  [[gnu::always_inline]] void Close(bool object) {
    if (inner_ == 0) return void(--level_);
    if (capturing_) object ? capture_.EndObject() : capture_.EndArray();
    if (--inner_ == 0 && capturing_) {
      capturing_ = false;
      names_.SetLast(json::WriteCompactPlain(capture_.Take()));
    }
  }

  // A count read before the list usually is its length; trusting it only as
  // far as the text could hold elements like {"FileName":""} keeps a wrong
  // or hostile count from reserving more than the text's own size.
  void ReserveNames() {
    const auto total = static_cast<int32_t>(static_cast<uint32_t>(count_));
    // The names' code units as a rule do not outnumber the text's.
    if (total > 0) names_.Reserve(std::min<size_t>(total, textSize_ / 16), textSize_);
  }

  void NoList() {
    hasList_ = false;
    names_.Clear();
  }

  const size_t textSize_;
  int level_ = 0;
  Name key_ = Name::kOther;
  int inner_ = 0;
  bool capturing_ = false;
  json::DomBuilder capture_;
  int64_t count_ = 0;
  bool hasList_ = false;
  // The string value being read lies where StringRoom put it.
  bool inPlace_ = false;
  NameList names_;
};

}  // namespace

void NameList::Grow(size_t capacity) {
  auto chars = std::make_unique_for_overwrite<char16_t[]>(capacity);
  std::copy(chars_.get(), chars_.get() + used_, chars.get());
  for (void*& name : names_) name = chars.get() + (static_cast<char16_t*>(name) - chars_.get());
  chars_ = std::move(chars);
  capacity_ = capacity;
}

std::vector<std::u16string> NameList::ToVector() const {
  std::vector<std::u16string> names;
  for (size_t i = 0; i < size(); ++i) names.emplace_back((*this)[i]);
  return names;
}

std::string WriteSearchRequest(const SearchRequest& r) {
  json::Value request;
  request.Add(member::kCmd, kSearchCommand);
  request.Add(member::kSpaceOr, r.spaceOr);
  request.Add(member::kQueryFrom, r.queryFrom);
  request.Add(member::kQueryCount, r.queryCount);
  request.Add(member::kExcludeDir, r.excludeDir);
  request.Add(member::kCaseSensitive, r.caseSensitive);
  request.Add(member::kIncludeFiles, r.includeFiles);
  request.Add(member::kQueryStr, r.queryStr);
  request.Add(member::kQueryDir, r.queryDir);
  request.Add(member::kIncludeDir, r.includeDir);
  request.Add(member::kQueryFilter, r.queryFilter);
  request.Add(member::kWholeWords, r.wholeWords);
  return json::WriteCompact(request);
}

namespace {

template <class Char>
SearchReply ReadReply(std::basic_string_view<Char> text) {
  ReplySink sink(text.size());
  json::Reader<ReplySink, Char>(text, sink).Run();
  return sink.Result();
}

}  // namespace

SearchReply ReadSearchReply(std::u16string_view text) { return ReadReply(text); }

SearchReply ReadSearchReply(std::string_view asciiText) {
  if (std::optional<SearchReply> compact = ReadCompactReply(asciiText)) return std::move(*compact);
  return ReadReply(asciiText);
}

}  // namespace zelvan
