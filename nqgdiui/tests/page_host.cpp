/*
 * Runs one property page dialog without a real property sheet. SetUp makes a plain window as its
 * parent and starts the common controls; OpenSession builds a UI session whose document header
 * points at out_; OpenPage creates the dialog and hands it the session inside a PROPSHEETPAGEW, as
 * a sheet would. Notify sends notices to the page, and what the page sends back lands in the
 * record behind Sheet(), which SetUp clears. OpenSession must come before OpenPage, which takes
 * the template library and the session from it.
 */
#include "page_host.h"

#include "ts_user.h"

#include <cstdlib>

using namespace nqgdiui;

// One record for the process, because the window procedure and the sheet callback get no pointer
// to the fixture.
SheetRecord& Sheet() {
    static SheetRecord record;
    return record;
}

namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == PSM_CHANGED)
        ++Sheet().changed;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LONG_PTR WINAPI RecordSheetCall(HANDLE, UINT function, LPARAM, LPARAM) {
    Sheet().sheetCalls.push_back(function);
    return 1;
}

} // namespace

void PageHost::SetUp() {
    UiRoot::SetUp();
    Sheet() = {};
    tsuser::ClearMessageBoxLog();
    tsuser::ClearMessageBoxScript();
    // A window class can be registered only once per process under its name, while SetUp runs for
    // each test.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"PageHostSheet";
        RegisterClassW(&wc);
        registered = true;
    }
    host_ = CreateWindowExW(0, u"PageHostSheet", u"Sheet", WS_POPUP | WS_CAPTION, 0, 0, 400, 400,
                            nullptr, nullptr, nullptr, nullptr);
    ShowWindow(host_, SW_SHOW);
    commonControls_ = LoadLibraryA("COMCTL32.DLL");
    ASSERT_NE(commonControls_, nullptr);
    auto init =
        reinterpret_cast<void(WINAPI*)()>(GetProcAddress(commonControls_, MAKEINTRESOURCEA(17)));
    ASSERT_NE(init, nullptr);
    init();
}

void PageHost::TearDown() {
    // The page goes first, as it works on the session, and its parent window goes last.
    ClosePage();
    if (session_ != nullptr) {
        // header_ belongs to the fixture, so the session is parted from it before it is destroyed.
        session_->documentHeader = nullptr;
        DestroyUiSession(session_);
        session_ = nullptr;
    }
    if (host_ != nullptr)
        DestroyWindow(host_);
    // COMCTL32 stays loaded: the classes it registered keep its code.
    UiRoot::TearDown();
}

UiSession* PageHost::OpenSession(DWORD mode, bool mayChange) {
    // The output pointer leads to out_, where tests look after an apply. session_ is overwritten
    // below, so a test that opens a second session destroys the first one itself.
    header_ =
        DOCUMENTPROPERTYHEADER{28, 0, printer_, device_.data(), nullptr, &out_.dmPublic, 0, mode};
    session_ = CreateUiSession(printer_, nullptr);
    if (session_ == nullptr)
        return nullptr;
    session_->mayChange = mayChange ? TRUE : FALSE;
    session_->resourceLibrary = LoadLibraryW(session_->tables->resourceLibrary);
    session_->documentHeader = &header_;
    session_->sheetCallback = RecordSheetCall;
    return session_;
}

HWND PageHost::OpenPage(int templateId, DLGPROC proc) {
    description_ = PROPSHEETPAGEW{};
    description_.dwSize = sizeof description_;
    description_.hInstance = session_->resourceLibrary;
    description_.pszTemplate = MAKEINTRESOURCEW(templateId);
    description_.pfnDlgProc = proc;
    description_.lParam = reinterpret_cast<LPARAM>(session_);
    // A page callback that answers 0 to PSPCB_CREATE stops the page from being made, as in a real
    // sheet.
    if (templateId == QUALITY_PAGE_TEMPLATE &&
        !QualityPageCallback(nullptr, PSPCB_CREATE, &description_))
        return nullptr;
    page_ = CreateDialogParamW(session_->resourceLibrary, MAKEINTRESOURCEW(templateId), host_, proc,
                               reinterpret_cast<LPARAM>(&description_));
    if (page_ != nullptr)
        ShowWindow(page_, SW_SHOW);
    return page_;
}

void PageHost::ClosePage() {
    if (page_ != nullptr) {
        DestroyWindow(page_);
        page_ = nullptr;
        // The template id is read back from the description, so the release pairs with the create
        // of the quality page only.
        if (reinterpret_cast<intptr_t>(description_.pszTemplate) == QUALITY_PAGE_TEMPLATE)
            QualityPageCallback(nullptr, PSPCB_RELEASE, &description_);
    }
}

PageHost::NotifyAnswer PageHost::Notify(UINT code) {
    NMHDR n{host_, 0, code};
    // Cleared first, so that an answer left by an earlier notice isn't taken for this one's.
    SetWindowLongPtrW(page_, DWLP_MSGRESULT, 0);
    const auto answer =
        static_cast<INT_PTR>(SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    return {answer, GetWindowLongPtrW(page_, DWLP_MSGRESULT)};
}

void PageHost::LeaveAndApply() {
    Notify(PSN_KILLACTIVE);
    Notify(PSN_APPLY);
}

void PageHost::Click(int id) {
    RECT r;
    GetClientRect(Item(id), &r);
    // A failed assert here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(tsuser::input::Click(Item(id), POINT{4, r.bottom / 2})) << id;
}

void PageHost::Type(int id, const char* text) {
    SetDlgItemTextA(page_, id, text);
}

void PageHost::Pick(int list, int position) {
    ASSERT_TRUE(tsuser::input::PickItem(Item(list), position)) << list;
}

std::vector<std::string> PageHost::BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : tsuser::MessageBoxLog())
        texts.push_back(box.text);
    // Reading empties the log, so each call accounts for the boxes raised since the one before.
    tsuser::ClearMessageBoxLog();
    return texts;
}

std::string PageHost::Text(UINT id) const {
    char text[256] = {};
    LoadStringA(session_->resourceLibrary, id, text, sizeof text);
    return text;
}

std::filesystem::path PageHost::Picture(const std::string& name) {
    const auto dir = std::filesystem::path(TS_BUILD_DIR) / "pictures" / "property_pages";
    std::filesystem::create_directories(dir);
    const auto file = dir / (name + ".png");
    std::string error;
    EXPECT_TRUE(tsuser::SaveWindowPng(page_, file, &error)) << error;
    return file;
}
