// zelvanlib.hpp: the C API of zelvanlib.h for C++17, header-only. It adds
// nothing to the DLL and calls only its exports, so it works with either DLL
// and any compiler that reads zelvanlib.h.
//
//   const zelvanlib::Found found =
//       zelvanlib::Search(L"report").Dir(L"C:\\Users").Filter(L"*.docx").Count(50).Run();
//
// Nothing is thrown through the library: an exception that leaves your
// callable is caught inside the callback, carried past the library's frames
// and thrown again from Run, in your frame. Everything else of zelvanlib.h
// (the callback runs once, on your thread, before Run returns; no search from
// inside it) holds here as well.
#ifndef ZELVANLIB_HPP
#define ZELVANLIB_HPP

#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "zelvanlib.hpp needs C++17 or later; C programs include zelvanlib.h"
#endif

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelvanlib.h"

namespace zelvanlib {

// The FIND_ codes of zelvanlib.h.
enum class FindResult : int {
  kOk = FIND_OK,
  kTimeout = FIND_TIMEOUT,
  kServerStarted = FIND_SERVER_STARTED,
  kSendFailed = FIND_SEND_FAILED,
  kNotInstalled = FIND_NOT_INSTALLED,
  kFailed = FIND_FAILED,
};

// Whether the application's reply reached the callback.
constexpr bool Answered(FindResult result) noexcept {
  return result == FindResult::kOk || result == FindResult::kServerStarted;
}

// The REQ_ codes of zelvanlib.h.
enum class Requirement : int {
  kReady = REQ_READY,
  kInstalled = REQ_INSTALLED,
  kTooOld = REQ_TOO_OLD,
  kNotInstalled = REQ_NOT_INSTALLED,
  kNoServiceMutex = REQ_NO_SERVICE_MUTEX,
};

inline Requirement Check() noexcept { return static_cast<Requirement>(::CheckRequirement()); }
inline bool Launch() noexcept { return ::LaunchZelvan() != 0; }
inline bool IsRunning() noexcept { return ::IsZelvanRunning() != 0; }

// The names of one reply as the callback receives them. They belong to the
// library and live only until the callable returns: copy what you keep.
class Names {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::wstring_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::wstring_view;

    Iterator() = default;
    explicit Iterator(void* const* item) noexcept : item_(item) {}
    std::wstring_view operator*() const noexcept { return static_cast<const wchar_t*>(*item_); }
    Iterator& operator++() noexcept {
      ++item_;
      return *this;
    }
    Iterator operator++(int) noexcept {
      Iterator before = *this;
      ++item_;
      return before;
    }
    friend bool operator==(Iterator a, Iterator b) noexcept { return a.item_ == b.item_; }
    friend bool operator!=(Iterator a, Iterator b) noexcept { return a.item_ != b.item_; }

   private:
    void* const* item_ = nullptr;
  };

  Names() = default;
  // The callback's items and itemCount (items may be null when the count is 0).
  Names(void* const* items, int count) noexcept : items_(items), count_(items && count > 0 ? count : 0) {}

  std::size_t size() const noexcept { return static_cast<std::size_t>(count_); }
  bool empty() const noexcept { return count_ == 0; }
  std::wstring_view operator[](std::size_t i) const noexcept { return static_cast<const wchar_t*>(items_[i]); }
  Iterator begin() const noexcept { return Iterator(items_); }
  Iterator end() const noexcept { return Iterator(items_ + count_); }

 private:
  void* const* items_ = nullptr;
  int count_ = 0;
};

// What Search::Run() collects.
struct Found {
  FindResult result = FindResult::kFailed;
  // The matches the application reports; more than names.size() when paging.
  int total = 0;
  std::vector<std::wstring> names;
};

namespace detail {

// What the one trampoline needs: the caller's callable behind a plain
// function pointer, and the exception it raised, if any.
struct CallbackState {
  void* callable;
  void (*invoke)(void* callable, const Names& names, int total);
  std::exception_ptr raised;
};

// Catches everything: an exception must never unwind through the library's
// frames (a GCC one cannot cross them in a 32-bit process).
inline void ZELVAN_CALLBACK Trampoline(void* userData, void** items, int itemCount, int total,
                                       int /*reserved*/) noexcept {
  CallbackState& state = *static_cast<CallbackState*>(userData);
  try {
    state.invoke(state.callable, Names(items, itemCount), total);
  } catch (...) {
    state.raised = std::current_exception();
  }
}

}  // namespace detail

// One search, built with named options; each setter returns the search, so
// that calls chain. Defaults: no folder (the application's choice), up to
// 1000 names from the first, all words must match, files only, 5 s.
class Search {
 public:
  Search() = default;
  explicit Search(std::wstring query) : query_(std::move(query)) {}

  // The words to search for.
  Search& Query(std::wstring words) {
    query_ = std::move(words);
    return *this;
  }
  // Where to search.
  Search& Dir(std::wstring folder) {
    dir_ = std::move(folder);
    return *this;
  }
  // A folder to leave out.
  Search& Exclude(std::wstring folder) {
    exclude_ = std::move(folder);
    return *this;
  }
  // Wildcards such as L"*.txt;*.md".
  Search& Filter(std::wstring wildcards) {
    filter_ = std::move(wildcards);
    return *this;
  }
  // How many names to deliver (queryCount).
  Search& Count(int names) {
    count_ = names;
    return *this;
  }
  // The first match to deliver, from 0 (queryFrom).
  Search& From(int first) {
    from_ = first;
    return *this;
  }
  Search& AnyWord(bool on = true) {
    anyWord_ = on;
    return *this;
  }
  Search& WholeWords(bool on = true) {
    wholeWords_ = on;
    return *this;
  }
  Search& CaseSensitive(bool on = true) {
    caseSensitive_ = on;
    return *this;
  }
  Search& IncludeDirs(bool on = true) {
    includeDirs_ = on;
    return *this;
  }
  Search& IncludeFiles(bool on = true) {
    includeFiles_ = on;
    return *this;
  }
  // The longest wait for the reply, counted from just before the request is
  // sent. The library takes 0 to 65535 ms; longer limits are cut to 65535 ms
  // rather than wrapped, negative ones to 0 (no wait for the reply).
  Search& Timeout(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    timeout_ = static_cast<unsigned short>(ms < 0 ? 0 : ms > 65535 ? 65535 : ms);
    return *this;
  }

  // Searches and keeps copies of the names. Throws what copying them throws
  // (std::bad_alloc), after the library has returned.
  Found Run() const {
    Found found;
    found.result = Run([&found](const Names& names, int total) {
      found.names.assign(names.begin(), names.end());
      found.total = total;
    });
    return found;
  }

  // Searches and calls onNames(names, total) at most once, as the library
  // calls its callback: after a reply, or after a time-out with no names.
  // Any callable will do: a lambda, a function, an object, a std::function.
  // An exception it throws is thrown again from here once the library has
  // returned.
  template <typename Callable>
  FindResult Run(Callable&& onNames) const {
    using Stored = std::remove_reference_t<Callable>;
    static_assert(std::is_invocable_v<Stored&, const Names&, int>,
                  "the callable is called as onNames(const zelvanlib::Names& names, int total)");
    // A function's address is no object pointer: hold it in a pointer object.
    if constexpr (std::is_function_v<Stored>) {
      return Run(&onNames);
    } else {
      return Invoke(onNames);
    }
  }

 private:
  template <typename Stored>
  FindResult Invoke(Stored& onNames) const {
    detail::CallbackState state{const_cast<void*>(static_cast<const void*>(std::addressof(onNames))),
                                [](void* callable, const Names& names, int total) {
                                  std::invoke(*static_cast<Stored*>(callable), names, total);
                                },
                                nullptr};
    const int code =
        ::FindW(query_.c_str(), &detail::Trampoline, &state, dir_.c_str(), exclude_.c_str(), filter_.c_str(), count_,
                from_, anyWord_, wholeWords_, caseSensitive_, includeDirs_, includeFiles_, timeout_);
    if (state.raised) std::rethrow_exception(state.raised);
    return static_cast<FindResult>(code);
  }

  std::wstring query_, dir_, exclude_, filter_;
  int count_ = 1000;
  int from_ = 0;
  bool anyWord_ = false, wholeWords_ = false, caseSensitive_ = false, includeDirs_ = false, includeFiles_ = true;
  unsigned short timeout_ = 5000;
};

}  // namespace zelvanlib

#endif  // ZELVANLIB_HPP
