// Making an endpoint's window while other code runs in the middle of it.
//
// The class found registered with another procedure while one thread is
// between its check of the class and its creation of the window: stand-ins
// for the system's calls put the threads in exactly that order. The first
// thread, about to create its window, lets host code register the class name
// with a procedure of its own and starts a second thread, whose check finds
// that procedure and registers the class again. The first thread's creation
// then finds the class gone, and it must still make its window.
//
// And a hook that runs inside the creation and uses endpoints of the same
// thread: it must neither wait for the creation it interrupts nor be refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/handles.h"
#include "tests/support/import_patch.h"
#include "tests/transport/transport_support.h"
#include "transport/endpoint.h"

namespace zelvan::test {
namespace {

constexpr char kClass[] = "TPUtilWindow";
constexpr DWORD kStepMs = 2000;  // a step that can happen takes far less

using CreateWindowExAFn = decltype(&CreateWindowExA);
using UnregisterClassAFn = decltype(&UnregisterClassA);

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Race {
  std::optional<ImportPatch> create, unregister;
  DWORD firstThread = 0;
  std::atomic<DWORD> secondThread{0};
  UniqueKernelHandle startSecond{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle secondUnregistered{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle firstCreated{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<bool> stepped{false}, hostRegistered{false};
};
Race* race = nullptr;

HWND WINAPI CreateStandIn(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  const bool first = GetCurrentThreadId() == race->firstThread && !race->stepped.exchange(true);
  if (first) {
    // No window of the class exists yet, so the host can take the name.
    WNDCLASSA host{};
    host.lpfnWndProc = &HostProc;
    host.hInstance = GetModuleHandleA(nullptr);
    host.lpszClassName = kClass;
    race->hostRegistered =
        race->unregister->original<UnregisterClassAFn>()(kClass, host.hInstance) && RegisterClassA(&host) != 0;
    SetEvent(race->startSecond.get());
    WaitForSingleObject(race->secondUnregistered.get(), kStepMs);
  }
  const HWND window = race->create->original<CreateWindowExAFn>()(exStyle, className, title, style, x, y, width, height,
                                                                  parent, menu, instance, parameter);
  if (first) SetEvent(race->firstCreated.get());
  return window;
}

BOOL WINAPI UnregisterStandIn(LPCSTR className, HINSTANCE instance) {
  const BOOL unregistered = race->unregister->original<UnregisterClassAFn>()(className, instance);
  if (GetCurrentThreadId() == race->secondThread) {
    SetEvent(race->secondUnregistered.get());
    WaitForSingleObject(race->firstCreated.get(), kStepMs);
  }
  return unregistered;
}

// One endpoint made on this thread; false when its window could not be made
// or it cannot take a payload.
bool MakeAndUse() {
  try {
    Endpoint endpoint;
    endpoint.SetName(UniqueName("R"));
    int got = 0;
    endpoint.onData = [&](Endpoint&, std::string, Bytes) { ++got; };
    return endpoint.SendText(endpoint.Name(), "x") && PumpQueued(endpoint) == 1 && got == 1;
  } catch (const std::system_error&) {
    return false;
  }
}

TEST(WindowCreationTest, MakesItsWindowThoughTheClassIsRegisteredAgain) {
  Race state;
  race = &state;
  const HMODULE program = GetModuleHandleA(nullptr);
  state.create.emplace(program, "user32.dll", "CreateWindowExA", reinterpret_cast<void*>(&CreateStandIn));
  state.unregister.emplace(program, "user32.dll", "UnregisterClassA", reinterpret_cast<void*>(&UnregisterStandIn));
  state.firstThread = GetCurrentThreadId();

  bool secondMade = false;
  std::thread second([&] {
    WaitForSingleObject(state.startSecond.get(), INFINITE);
    state.secondThread = GetCurrentThreadId();
    secondMade = MakeAndUse();
  });
  const bool firstMade = MakeAndUse();
  SetEvent(state.startSecond.get());  // in case the stand-in never ran
  second.join();
  state.unregister.reset();
  state.create.reset();
  race = nullptr;

  ASSERT_TRUE(state.hostRegistered) << "the host could not register the class name";
  EXPECT_TRUE(firstMade);
  EXPECT_TRUE(secondMade);
  EXPECT_TRUE(MakeAndUse()) << "after the race";
}

struct Reentry {
  Endpoint* existing = nullptr;
  bool armed = false;
  bool sent = false, nestedMade = false;
};
Reentry* reentry = nullptr;

LRESULT CALLBACK OnCreation(int code, WPARAM wParam, LPARAM lParam) {
  char className[64] = {};
  if (code == HCBT_CREATEWND && reentry && reentry->armed &&
      GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className) && std::string(className) == kClass) {
    reentry->armed = false;
    reentry->sent = Endpoint().SendText(reentry->existing->Name(), "inside");
    reentry->nestedMade = MakeAndUse();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(WindowCreationTest, HookInsideTheCreationUsesEndpointsOfTheThread) {
  UniqueKernelHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Reentry state;
  int existingGot = 0;
  bool outerMade = false;
  // On a thread of its own, so that a deadlock fails the test instead of
  // hanging it.
  std::thread worker([&] {
    Endpoint existing;
    existing.SetName(UniqueName("E"));
    existing.onData = [&](Endpoint&, std::string, Bytes) { ++existingGot; };
    state.existing = &existing;
    reentry = &state;
    const HHOOK hook = SetWindowsHookExA(WH_CBT, &OnCreation, nullptr, GetCurrentThreadId());
    state.armed = hook != nullptr;
    outerMade = MakeAndUse();
    UnhookWindowsHookEx(hook);
    reentry = nullptr;
    PumpQueued(existing);
    SetEvent(done.get());
  });
  if (WaitForSingleObject(done.get(), 20000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the creation waits for itself";
    std::_Exit(1);
  }
  worker.join();
  EXPECT_FALSE(state.armed) << "the hook never ran";
  EXPECT_TRUE(state.sent);
  EXPECT_TRUE(state.nestedMade);
  EXPECT_TRUE(outerMade);
  EXPECT_EQ(existingGot, 1);
}

}  // namespace
}  // namespace zelvan::test
