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
//
// Searches go through FindExW (so the DLL must be one that has it), and each
// can be cancelled: pass a CancelToken to Run, call Start for a search on a
// thread of its own, or give a search box's queries to a LatestSearch.
//
// This header includes <windows.h>: the cancel token is a Windows event, and
// declarations of our own of the event functions would clash with the
// system's in every host that includes both. Define NOMINMAX or
// WIN32_LEAN_AND_MEAN before including this header if you want them.
#ifndef ZELVANLIB_HPP
#define ZELVANLIB_HPP

#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "zelvanlib.hpp needs C++17 or later; C programs include zelvanlib.h"
#endif

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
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
  kCancelled = FIND_CANCELLED,
  kInvalidSize = FIND_INVALID_SIZE,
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

// One kernel handle, closed with its owner.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = nullptr) noexcept : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (handle_) ::CloseHandle(handle_);
  }
  HANDLE get() const noexcept { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace detail

// Cancels the searches it is given to: Cancel() ends at once each of them
// that still waits, whichever thread it runs on, with FindResult::kCancelled
// and no call of the callable (one whose callable runs already ends as it
// would have); a search that starts with it cancelled sends nothing. It
// stays cancelled: use a fresh token for the next search. It owns a
// manual-reset event, which event() lends for waits of your own; any thread
// may call Cancel and IsCancelled at any time.
class CancelToken {
 public:
  // Throws std::system_error when the system has no event to give.
  CancelToken() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!event_.get()) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
  }

  void Cancel() const noexcept { ::SetEvent(event_.get()); }
  bool IsCancelled() const noexcept { return ::WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0; }
  HANDLE event() const noexcept { return event_.get(); }

 private:
  detail::UniqueHandle event_;
};

class PendingSearch;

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
  // The longest wait, for a started application and the reply together (the
  // timeout of FindExW). The library counts 0 to 4294967294 ms; a longer
  // limit, std::chrono::milliseconds::max() among them, waits until the reply
  // comes or the search is cancelled; a negative one is 0 (no wait for the
  // reply).
  Search& Timeout(std::chrono::milliseconds limit) {
    constexpr std::chrono::milliseconds::rep kUntilReply = 0xFFFFFFFF;
    const auto ms = limit.count();
    timeout_ = static_cast<std::uint32_t>(ms < 0 ? 0 : ms > kUntilReply ? kUntilReply : ms);
    return *this;
  }

  // Searches and keeps copies of the names. Throws what copying them throws
  // (std::bad_alloc), after the library has returned.
  Found Run() const { return Collect(nullptr); }
  // The same, until cancel is cancelled.
  Found Run(const CancelToken& cancel) const { return Collect(cancel.event()); }

  // Searches and calls onNames(names, total) at most once, as the library
  // calls its callback: after a reply, or after a time-out with no names.
  // Any callable will do: a lambda, a function, an object, a std::function.
  // An exception it throws is thrown again from here once the library has
  // returned.
  template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, CancelToken>>>
  FindResult Run(Callable&& onNames) const {
    return Dispatch(onNames, nullptr);
  }
  // The same, until cancel is cancelled.
  template <typename Callable>
  FindResult Run(Callable&& onNames, const CancelToken& cancel) const {
    return Dispatch(onNames, cancel.event());
  }

  // Runs the search on a thread of its own and returns at once; the result
  // is the PendingSearch's to cancel, wait for and hand over. Throws
  // std::system_error when no thread or event can be had.
  PendingSearch Start() const;
  // The same with a callable, called as Run(onNames) calls it but on the
  // search's thread; it is moved or copied into the search, which owns it.
  // The Found of PendingSearch::Get then holds the result and the total, and
  // no names: they went to onNames.
  template <typename Callable>
  PendingSearch Start(Callable&& onNames) const;

 private:
  Found Collect(HANDLE cancelEvent) const {
    Found found;
    auto keep = [&found](const Names& names, int total) {
      found.names.assign(names.begin(), names.end());
      found.total = total;
    };
    found.result = Dispatch(keep, cancelEvent);
    return found;
  }

  template <typename Callable>
  FindResult Dispatch(Callable& onNames, HANDLE cancelEvent) const {
    using Stored = std::remove_reference_t<Callable>;
    static_assert(std::is_invocable_v<Stored&, const Names&, int>,
                  "the callable is called as onNames(const zelvanlib::Names& names, int total)");
    // A function's address is no object pointer: hold it in a pointer object.
    if constexpr (std::is_function_v<Stored>) {
      Stored* pointer = &onNames;
      return Invoke(pointer, cancelEvent);
    } else {
      return Invoke(onNames, cancelEvent);
    }
  }

  template <typename Stored>
  FindResult Invoke(Stored& onNames, HANDLE cancelEvent) const {
    detail::CallbackState state{const_cast<void*>(static_cast<const void*>(std::addressof(onNames))),
                                [](void* callable, const Names& names, int total) {
                                  std::invoke(*static_cast<Stored*>(callable), names, total);
                                },
                                nullptr};
    ZelvanFindExParams params{};
    params.cbSize = sizeof params;
    params.queryStr = query_.c_str();
    params.queryDir = dir_.c_str();
    params.excludeDir = exclude_.c_str();
    params.queryFilter = filter_.c_str();
    params.queryCount = count_;
    params.queryFrom = from_;
    params.flags = (anyWord_ ? ZELVAN_FIND_SPACE_OR : 0u) | (wholeWords_ ? ZELVAN_FIND_WHOLE_WORDS : 0u) |
                   (caseSensitive_ ? ZELVAN_FIND_CASE_SENSITIVE : 0u) | (includeDirs_ ? ZELVAN_FIND_INCLUDE_DIR : 0u) |
                   (includeFiles_ ? ZELVAN_FIND_INCLUDE_FILES : 0u);
    params.timeout = timeout_;
    params.callback = &detail::Trampoline;
    params.userData = &state;
    params.cancelEvent = cancelEvent;
    const int code = ::FindExW(&params);
    if (state.raised) std::rethrow_exception(state.raised);
    return static_cast<FindResult>(code);
  }

  std::wstring query_, dir_, exclude_, filter_;
  int count_ = 1000;
  int from_ = 0;
  bool anyWord_ = false, wholeWords_ = false, caseSensitive_ = false, includeDirs_ = false, includeFiles_ = true;
  std::uint32_t timeout_ = 5000;
};

// A search that Search::Start runs on a thread of its own. Any thread may
// call Cancel until the object is destroyed, moved or assigned to (another
// thread, while Get waits); IsDone and Get are for the thread that holds it.
// The object moves, it does not copy. Destroying it, or assigning another to
// it, cancels its search and waits for that thread to end, so that no thread
// outlives it.
class PendingSearch {
 public:
  // No search: IsDone is true, Get throws.
  PendingSearch() = default;
  PendingSearch(PendingSearch&&) noexcept = default;
  PendingSearch& operator=(PendingSearch&& other) noexcept {
    Finish();
    state_ = std::move(other.state_);
    thread_ = std::move(other.thread_);
    return *this;
  }
  PendingSearch(const PendingSearch&) = delete;
  PendingSearch& operator=(const PendingSearch&) = delete;
  ~PendingSearch() { Finish(); }

  // Ends the search at once with FindResult::kCancelled, if it still waits.
  void Cancel() const noexcept {
    if (state_) state_->cancel.Cancel();
  }
  // Whether Get would return without waiting: the search has ended, or there
  // is none.
  bool IsDone() const noexcept { return !state_ || state_->done.load(std::memory_order_acquire); }
  // Waits for the search to end and hands over its Found, once; throws what
  // the callable threw, and std::logic_error when there is no search (Get
  // called before, or nothing started).
  Found Get() {
    if (!thread_.joinable()) throw std::logic_error("zelvanlib::PendingSearch::Get: no search to wait for");
    thread_.join();
    if (state_->raised) std::rethrow_exception(state_->raised);
    return std::move(state_->found);
  }

 private:
  friend class Search;
  friend class LatestSearch;

  // Where the search's thread puts what it found; it outlives that thread
  // and does not move, whatever happens to the PendingSearch.
  struct State {
    CancelToken cancel;
    std::atomic<bool> done{false};
    Found found;
    std::exception_ptr raised;
  };

  // Runs work(search, cancel, found) on a thread of its own.
  template <typename Work>
  PendingSearch(Search search, Work work) : state_(std::make_unique<State>()) {
    thread_ = std::thread([state = state_.get(), search = std::move(search), work = std::move(work)]() mutable {
      try {
        work(static_cast<const Search&>(search), static_cast<const CancelToken&>(state->cancel), state->found);
      } catch (...) {
        state->raised = std::current_exception();
      }
      state->done.store(true, std::memory_order_release);
    });
  }

  void Finish() noexcept {
    if (!thread_.joinable()) return;
    state_->cancel.Cancel();
    thread_.join();
  }

  std::unique_ptr<State> state_;
  std::thread thread_;
};

inline PendingSearch Search::Start() const {
  return PendingSearch(
      *this, [](const Search& search, const CancelToken& cancel, Found& found) { found = search.Run(cancel); });
}

template <typename Callable>
PendingSearch Search::Start(Callable&& onNames) const {
  using Stored = std::decay_t<Callable>;
  static_assert(std::is_invocable_v<Stored&, const Names&, int>,
                "the callable is called as onNames(const zelvanlib::Names& names, int total)");
  return PendingSearch(*this, [onNames = Stored(std::forward<Callable>(onNames))](
                                  const Search& search, const CancelToken& cancel, Found& found) mutable {
    found.result = search.Run(
        [&](const Names& names, int total) {
          found.total = total;
          std::invoke(onNames, names, total);
        },
        cancel);
  });
}

// Latest wins, for a search box: Start(search) cancels the search before it,
// and only the latest search's Delivery reaches the handler, whatever its
// result; one that Start, Cancel or the destructor has overtaken reaches it
// never, even when its reply had already come.
//
// The handler runs on the search's own thread, never on the one that called
// Start, one call at a time; while it runs, Start and Cancel wait for it. So
// it does not block, nor call Start or Cancel on its LatestSearch (that would
// never return), nor throw: an exception on the search's thread, the
// handler's or std::bad_alloc from copying the names, ends the process
// through std::terminate, as one that leaves any thread's function does. A
// window's thread takes the names through its message queue, and drops any
// that a later Start has overtaken while they waited there:
//
//   zelvanlib::LatestSearch latest([window](zelvanlib::LatestSearch::Delivery delivery) {
//     auto posted = std::make_unique<zelvanlib::LatestSearch::Delivery>(std::move(delivery));
//     if (PostMessageW(window, kNamesFound, 0, reinterpret_cast<LPARAM>(posted.get()))) posted.release();
//   });
//   // typing:       shownQuery = latest.Start(zelvanlib::Search(text));
//   // kNamesFound:  std::unique_ptr<zelvanlib::LatestSearch::Delivery> delivery(
//   //                   reinterpret_cast<zelvanlib::LatestSearch::Delivery*>(lParam));
//   //               if (delivery->query == shownQuery) Show(delivery->found);
//
// Destroy the LatestSearch before the window: its destructor cancels every
// search and waits for their threads, after which nothing more is posted.
class LatestSearch {
 public:
  // What the handler receives.
  struct Delivery {
    std::uint64_t query;  // the number that Start returned
    Found found;
  };

  explicit LatestSearch(std::function<void(Delivery)> onFound) : onFound_(std::move(onFound)) {}
  LatestSearch(const LatestSearch&) = delete;
  LatestSearch& operator=(const LatestSearch&) = delete;
  ~LatestSearch() {
    std::vector<PendingSearch> searches;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++latest_;
      Retire();
      searches.swap(retired_);
    }
    // Outside the lock, which a search that is delivering still needs.
    searches.clear();
  }

  // Cancels the search before it and starts this one; returns its number,
  // larger than every one before. Throws std::system_error when no thread or
  // event can be had.
  std::uint64_t Start(const Search& search) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Retire();
    const std::uint64_t query = ++latest_;
    current_ = PendingSearch(search, [this, query](const Search& mine, const CancelToken& cancel, Found&) noexcept {
      Found found = mine.Run(cancel);
      const std::lock_guard<std::mutex> deliver(mutex_);
      if (query == latest_) onFound_(Delivery{query, std::move(found)});
    });
    return query;
  }

  // Cancels the latest search: nothing reaches the handler after this returns.
  void Cancel() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++latest_;
    Retire();
  }

 private:
  // Under the lock. The cancelled search ends on its own thread; the ended
  // ones, done delivering, are joined at once.
  void Retire() {
    current_.Cancel();
    retired_.push_back(std::move(current_));
    retired_.erase(
        std::remove_if(retired_.begin(), retired_.end(), [](const PendingSearch& search) { return search.IsDone(); }),
        retired_.end());
  }

  std::mutex mutex_;
  // The number of the latest Start, or past it after Cancel.
  std::uint64_t latest_ = 0;
  std::function<void(Delivery)> onFound_;
  PendingSearch current_;
  std::vector<PendingSearch> retired_;
};

}  // namespace zelvanlib

#endif  // ZELVANLIB_HPP
