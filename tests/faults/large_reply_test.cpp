// A reply of 64 MB: every name arrives as sent; and when memory runs out
// while it is read, the call reports 99 without handing over any list, and
// the next search works.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/faults/in_process_service.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"

namespace zelvan::test {
namespace {

constexpr size_t kReplyBytes = size_t{64} << 20;

std::string Name(int32_t i) {
  std::string name = "big/" + std::to_string(i) + "-";
  name.resize(96, static_cast<char>('a' + i % 26));
  return name;
}

struct Reply {
  std::string text;
  int32_t names = 0;
};

Reply LargeReply() {
  Reply reply;
  std::string results;
  while (results.size() < kReplyBytes) {
    results += std::string(reply.names ? "," : "") + "{\"FileName\":\"" + Name(reply.names) + "\"}";
    ++reply.names;
  }
  reply.text = "{\"count\":" + std::to_string(reply.names) + ",\"results\":[" + results + "]}";
  return reply;
}

struct Check {
  int calls = 0;
  bool itemsNull = true;
  int32_t itemCount = 0, total = 0;
  // -1 when every name was the one sent at its place.
  int32_t firstWrongName = -1;

  static void __stdcall Callback(void* userData, void** items, int32_t itemCount, int32_t total, int32_t) {
    auto& check = *static_cast<Check*>(userData);
    ++check.calls;
    check.itemsNull = items == nullptr;
    check.itemCount = itemCount;
    check.total = total;
    for (int32_t i = 0; items && i < itemCount && check.firstWrongName < 0; ++i) {
      if (static_cast<const char*>(items[i]) != Name(i)) check.firstWrongName = i;
    }
  }

  SearchSlots Slots() {
    SearchSlots slots;
    slots.queryStr = "big";
    slots.callback = &Check::Callback;
    slots.userData = this;
    slots.timeout = 60000;
    return slots;
  }
};

TEST_F(SearchTest, SixtyFourMegabyteReplyIsDeliveredWhole) {
  Reply reply = LargeReply();
  const size_t replyBytes = reply.text.size();
  ASSERT_GE(replyBytes, kReplyBytes);
  const InProcessService service(std::move(reply.text));
  Check check;

  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(kFindA, check.Slots());
  std::printf("%zu-byte reply, %d names: result %d after %lu ms\n", replyBytes, reply.names, result,
              static_cast<unsigned long>(Since(start)));

  ASSERT_EQ(result, 0);
  ASSERT_EQ(check.calls, 1);
  EXPECT_FALSE(check.itemsNull);
  EXPECT_EQ(check.itemCount, reply.names);
  EXPECT_EQ(check.total, reply.names);
  EXPECT_EQ(check.firstWrongName, -1);
}

// The DLL's allocations all go through its import of the C runtime's malloc.
// This one refuses every block larger than the reply itself: the copy of the
// received reply still fits, the names read from it do not, so memory runs
// out in the middle of reading the reply, not while it is received.
struct ScarceMemory {
  static inline decltype(&std::malloc) realMalloc = nullptr;
  static inline size_t largest = 0;
  static inline int refused = 0;

  static void* __cdecl Allocate(size_t size) {
    if (size > largest) {
      ++refused;
      errno = ENOMEM;
      return nullptr;
    }
    return realMalloc(size);
  }
};

TEST_F(SearchTest, MemoryRunningOutWhileAReplyIsReadGivesFailedAndTheNextSearchWorks) {
  const SearchLibrary library;  // a copy of its own, whose import is patched
  Reply reply = LargeReply();
  {
    ScarceMemory::largest = reply.text.size();
    ScarceMemory::refused = 0;
    const ImportPatch allocator(library.module(), "msvcrt.dll", "malloc",
                                reinterpret_cast<void*>(&ScarceMemory::Allocate));
    ScarceMemory::realMalloc = allocator.original<decltype(&std::malloc)>();
    const InProcessService service(std::move(reply.text));
    Check check;
    EXPECT_EQ(library.Call(kFindA, check.Slots()), 99);
    EXPECT_EQ(check.calls, 0) << "memory ran out, yet a list was handed over";
    EXPECT_GT(ScarceMemory::refused, 0) << "no allocation was refused: the reply was read within the limit";
    EXPECT_EQ(service.Answers(10000), std::vector<LRESULT>{1}) << "the reply should have been taken";
  }
  const InProcessService service("{\"count\":1,\"results\":[{\"FileName\":\"" + Name(0) + "\"}]}");
  Check check;
  EXPECT_EQ(library.Call(kFindA, check.Slots()), 0);
  EXPECT_EQ(check.calls, 1);
  EXPECT_EQ(check.itemCount, 1);
  EXPECT_EQ(check.firstWrongName, -1);
}

}  // namespace
}  // namespace zelvan::test
