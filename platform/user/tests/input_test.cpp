// Test input through this thread's own loop: key data, key state, keyboard
// hooks, WM_CHAR and the mouse messages of a click.
#include "compiler.h"
#include "temp_root.h"
#include "winkernel.h"
#include "winres.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

struct Key {
    WPARAM vk;
    uint32_t data;
};
std::vector<Key> g_hooked;
std::vector<MSG> g_window;
LRESULT g_hookAnswer = 0;
HHOOK g_hook = nullptr;

// Notes each key before deciding its fate. A non-zero g_hookAnswer is returned at once, which
// drops the key; otherwise the next hook decides.
LRESULT CALLBACK RecordingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        g_hooked.push_back({wParam, static_cast<uint32_t>(lParam)});
        if (g_hookAnswer != 0) {
            return g_hookAnswer;
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

LRESULT CALLBACK InputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Keeps just key and mouse messages, so that the tests can compare whole sequences without
    // creation or paint messages in between. They still go on to DefWindowProcA.
    if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) {
        g_window.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives each test a visible window with a keyboard hook on the current thread and empty
// recordings. The hook is removed before the window is destroyed.
class InputTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_hooked.clear();
        g_window.clear();
        g_hookAnswer = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = InputProc;
        wc.lpszClassName = "InputWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("InputWindow", "Input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                              100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        g_hook = SetWindowsHookExA(WH_KEYBOARD, RecordingHook, nullptr, 0);
        ASSERT_NE(g_hook, nullptr);
        // Reading a key's state clears its pressed-since bit, so one pass over all 256 codes
        // leaves none set.
        for (int vk = 0; vk < 256; ++vk) {
            GetAsyncKeyState(vk); // what earlier tests pressed is forgotten
        }
    }
    void TearDown() override {
        UnhookWindowsHookEx(g_hook);
        DestroyWindow(hwnd_);
        TempRootTest::TearDown();
    }
    std::vector<UINT> WindowMessages() const {
        std::vector<UINT> out;
        for (const auto& m : g_window) {
            out.push_back(m.message);
        }
        return out;
    }
    HWND hwnd_ = nullptr;
};

TEST_F(InputTest, ChordReachesTheHookWithWindowsKeyData) {
    std::string error;
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, VK_SHIFT, VK_F1}, &error)) << error;
    // Three keys, each going down and coming up.
    ASSERT_EQ(g_hooked.size(), 6u);
    struct Expected {
        WPARAM vk;
        uint32_t data;
    };
    // Repeat count 1, scan code, bit 30 the previous state, bit 31 going up.
    const Expected expected[] = {
        {VK_CONTROL, 0x001D0001}, {VK_SHIFT, 0x002A0001}, {VK_F1, 0x003B0001},
        {VK_F1, 0xC03B0001},      {VK_SHIFT, 0xC02A0001}, {VK_CONTROL, 0xC01D0001},
    };
    for (size_t i = 0; i < g_hooked.size(); ++i) {
        EXPECT_EQ(g_hooked[i].vk, expected[i].vk) << i;
        EXPECT_EQ(g_hooked[i].data, expected[i].data) << std::hex << g_hooked[i].data;
    }
    EXPECT_EQ(WindowMessages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP,
                                                   WM_KEYUP, WM_KEYUP}));
}

TEST_F(InputTest, AsyncKeyStateKeepsDownNowAndPressedSinceApart) {
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, 'P'}));
    // Up now, pressed since the last question: only the low bit, once.
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    // Shift was not part of the chord, so not even the low bit may be set.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(InputTest, HookThatAnswersNonZeroDropsTheKey) {
    g_hookAnswer = 1;
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {'A'}));
    // The hook sees the press and the release, while the window gets neither.
    EXPECT_EQ(g_hooked.size(), 2u);
    EXPECT_TRUE(g_window.empty());
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
}

TEST_F(InputTest, TypedTextBecomesCharactersAndAClickItsMouseMessages) {
    std::string error;
    // Capital B is the case that needs Shift, so its WM_CHAR depends on the key state during
    // typing.
    ASSERT_TRUE(tsuser::input::TypeText(hwnd_, "aB1", &error)) << error;
    std::string typed;
    for (const auto& m : g_window) {
        if (m.message == WM_CHAR) {
            typed.push_back(static_cast<char>(m.wParam));
        }
    }
    EXPECT_EQ(typed, "aB1");

    g_window.clear();
    ASSERT_TRUE(tsuser::input::DoubleClick(hwnd_, POINT{12, 34}));
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
    EXPECT_EQ(WindowMessages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                   WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    // Entry 0 is the move, so entry 1 is the first press. The point is packed with x in the low
    // word: 12 and 34 give 0x0022000C.
    EXPECT_EQ(g_window[1].lParam, MAKELPARAM(12, 34));
    EXPECT_EQ(g_window[1].wParam, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(InputTest, AcceleratorMatchesItsKeyAndExactlyItsModifiers) {
    tsrc::Compiler compiler;
    ASSERT_TRUE(compiler.AddText("ACCELERATORS 1 {\n"
                                 "    \"p\", 40003, VIRTKEY, CONTROL\n"
                                 "    VK_F5, 40005, VIRTKEY\n"
                                 "    VK_TAB, 40001, VIRTKEY, SHIFT\n"
                                 "}\n",
                                 "keys.rsc", root_));
    auto bytes = compiler.Finish();
    std::filesystem::create_directories(root_ / "C");
    std::ofstream(root_ / "C" / "KEYS.DLL", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    HMODULE module = LoadLibraryA("C:\\KEYS.DLL");
    ASSERT_NE(module, nullptr);
    HACCEL table = LoadAcceleratorsA(module, MAKEINTRESOURCEA(1));
    ASSERT_NE(table, nullptr);
    struct Case {
        std::vector<UINT> chord;
        int command; // 0: none
    };
    // Each accelerator is tried with its exact modifiers and again with one missing or one too
    // many: Ctrl+P matches, while P alone and Ctrl+Shift+P do not.
    const Case cases[] = {
        {{VK_CONTROL, 'P'}, 40003}, {{'P'}, 0},          {{VK_CONTROL, VK_SHIFT, 'P'}, 0},
        {{VK_F5}, 40005},           {{VK_SHIFT, VK_F5}, 0}, {{VK_SHIFT, VK_TAB}, 40001},
        {{VK_TAB}, 0},
    };
    for (const auto& c : cases) {
        int command = 0;
        for (UINT vk : c.chord) {
            MSG m{hwnd_, WM_KEYDOWN, vk, 0, 0, {}};
            ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, vk, 0));
            // Taking the key from the queue is what updates the thread's key state, and
            // TranslateAcceleratorA reads Ctrl and Shift from there. The keys must therefore go
            // through one by one, modifiers first.
            ASSERT_TRUE(PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE));
            g_window.clear();
            if (TranslateAcceleratorA(hwnd_, table, &m) != 0) {
                // A match on the chord's last key gives 1 and a match on an earlier one gives -1,
                // so a modifier that fired by itself would fail the check.
                command = vk == c.chord.back() ? 1 : -1;
            }
        }
        // Releases the whole chord, or a Ctrl or Shift still held would change the next case. The
        // top two bits mark a key that was down and is going up.
        for (UINT vk : c.chord) {
            MSG m;
            PostMessageA(hwnd_, WM_KEYUP, vk, 0xC0000001);
            PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE);
        }
        EXPECT_EQ(command, c.command == 0 ? 0 : 1) << c.chord.back();
    }
    FreeLibrary(module);
}

TEST_F(InputTest, InputToAGoneWindowFailsWithAReason) {
    HWND gone = CreateWindowA("InputWindow", "Gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    // Leaves a handle value that was valid a moment ago, so the click must fail on looking the
    // window up.
    DestroyWindow(gone);
    std::string error;
    EXPECT_FALSE(tsuser::input::Click(gone, POINT{1, 1}, &error));
    EXPECT_NE(error.find("no window"), std::string::npos) << error;
}

} // namespace
