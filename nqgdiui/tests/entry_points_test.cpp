/*
 * Exercises the driver's exported entry points and the apply behind its property sheets, without
 * showing a sheet. Recording callbacks stand in for the sheet host and keep what they are given in
 * globals, which the tests compare afterwards. The outcome of an apply is read from the output
 * DEVMODE, the DevmodeData and DevFlag printer data and the UI data file. The document sheet
 * function is led through its reasons in order, as the session made at INIT serves the later ones
 * until DESTROY.
 */
#include "devmode_storage.h"
#include "document_properties.h"
#include "printer_events.h"
#include "settings_save.h"
#include "ui_messages.h"
#include "ui_root.h"
#include "ui_session.h"
#include "sheet_records.h"

#include <filesystem>
#include <cstring>
#include <vector>

namespace {

using namespace nqgdiui;

// The defaulted comparison lets whole vectors of calls be compared, which checks number, order and
// arguments in one expectation.
struct SheetCall {
    UINT function;
    LPARAM a;
    LPARAM b;
    bool operator==(const SheetCall&) const = default;
};
// The callback is a plain function pointer without a context argument, so its record has to be
// global.
std::vector<SheetCall> gSheetCalls;

LONG_PTR WINAPI RecordSheetCall(HANDLE, UINT function, LPARAM a, LPARAM b) {
    gSheetCalls.push_back({function, a, b});
    return 1;
}

class EntryPointsTest : public UiRoot {
  protected:
    void SetUp() override {
        UiRoot::SetUp();
        // The global record outlives a test, so calls left by an earlier one must go before the
        // next compares it.
        gSheetCalls.clear();
    }

    // An apply of a document sheet opened with this mode.
    BOOL Apply(DWORD mode, DriverDevmode* out, const std::function<void(UiSession&)>& edit = {}) {
        // The session keeps a pointer to the header, and the header points to this string. Both
        // are locals, so the session has to be destroyed before the function returns.
        std::u16string device = kQueue;
        DOCUMENTPROPERTYHEADER header{28, 0,   printer_, device.data(), nullptr, &out->dmPublic,
                                      0,  mode};
        UiSession* s = CreateUiSession(printer_, nullptr);
        EXPECT_NE(s, nullptr);
        s->documentHeader = &header;
        s->sheetCallback = RecordSheetCall;
        // The edit runs on the finished session just before the apply, as input on the pages
        // would. The default argument is an empty function, and calling that would throw.
        if (edit)
            edit(*s);
        const BOOL r = ApplySettings(*s);
        DestroyUiSession(s);
        return r;
    }
};

const SheetCall kSetResultOk{CPSFUNC_SET_RESULT, 0, CPSUI_OK};

// An apply with DM_USER_DEFAULT stores the private part as printer data and raises DevFlag; a
// plain DM_COPY apply lowers the flag again. Both report CPSUI_OK to the sheet exactly once.
TEST_F(EntryPointsTest, DevFlagFollowsTheKindOfApply) {
    DriverDevmode out{};
    ASSERT_TRUE(Apply(DM_PROMPT | DM_USER_DEFAULT, &out, [](UiSession& s) {
        s.working.dmPrivate.wScale = 80;
        // The scale is held in the private and in the public part; both are set so that they agree
        // when the apply reads them.
        s.working.dmPublic.dmScale = 80;
    }));
    EXPECT_EQ(DevFlag(), 1u);
    auto stored = PrinterData(u"DevmodeData");
    ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
    EXPECT_EQ(std::memcmp(stored.data(), &out.dmPrivate, stored.size()), 0);
    EXPECT_EQ(out.dmPrivate.wScale, 80);
    EXPECT_EQ(ReadHostFile(kDataFile),
              std::string(reinterpret_cast<const char*>(&out.dmPrivate), sizeof out.dmPrivate));
    EXPECT_EQ(gSheetCalls, std::vector<SheetCall>{kSetResultOk});

    // The stored defaults reach the next session.
    UiSession* s = CreateUiSession(printer_, nullptr);
    ASSERT_NE(s, nullptr);
    // 80 was set in a session that is already destroyed, so the new one can have it only from the
    // stored defaults.
    EXPECT_EQ(s->working.dmPrivate.wScale, 80);
    EXPECT_EQ(s->working.dmPrivate.dwFlags & (PDM_FLAG_THROUGH_UI | PDM_FLAG_RAW),
              PDM_FLAG_THROUGH_UI | PDM_FLAG_RAW);
    DestroyUiSession(s);

    // Drops the call of the first apply; otherwise the exact comparison below would see two.
    gSheetCalls.clear();
    ASSERT_TRUE(Apply(DM_PROMPT | DM_COPY, &out));
    EXPECT_EQ(DevFlag(), 0u);
    EXPECT_EQ(gSheetCalls, std::vector<SheetCall>{kSetResultOk});
}

TEST_F(EntryPointsTest, AFailedSaveStillClearsDevFlagAndSetsNoResult) {
    DriverDevmode out{};
    ASSERT_TRUE(Apply(DM_PROMPT | DM_USER_DEFAULT, &out));
    // The flag has to be 1 first, or the 0 after the failed apply would prove nothing.
    ASSERT_EQ(DevFlag(), 1u);
    // The UI data file cannot be replaced.
    std::filesystem::remove(Host(kDataFile));
    // A directory that isn't empty now has the data file's name, and a file can't be renamed over
    // it, so the save fails at that step.
    std::filesystem::create_directories(Host(std::string(kDataFile) + "\\inside"));
    gSheetCalls.clear();
    EXPECT_FALSE(Apply(DM_PROMPT | DM_COPY, &out));
    EXPECT_EQ(DevFlag(), 0u);
    EXPECT_TRUE(gSheetCalls.empty());
}

// The session has neither a document header nor a sheet callback, which makes this an apply for
// the device: the working settings become the stored defaults.
TEST_F(EntryPointsTest, ADeviceApplyMakesThePrintersDefaults) {
    UiSession* s = CreateUiSession(printer_, nullptr);
    ASSERT_NE(s, nullptr);
    s->working.dmPrivate.wNup = 2;
    EXPECT_TRUE(ApplySettings(*s));
    DestroyUiSession(s);
    EXPECT_EQ(DevFlag(), 1u);
    auto stored = PrinterData(u"DevmodeData");
    ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
    EXPECT_EQ(reinterpret_cast<const PrivateDevmode*>(stored.data())->wNup, 2);
}

TEST_F(EntryPointsTest, QueueCreationAndUpgradeResetTheStoredDefaults) {
    std::u16string name = kQueue;
    const struct {
        const char* what;
        std::function<BOOL()> call;
    } cases[] = {
        {"initialize",
         [&] { return DrvPrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0); }},
        {"upgrade",
         [&] {
             // The structure only points to the name, so the name must live until the call
             // returns. The level passed with it, 1, has to match this structure's type.
             DRIVER_UPGRADE_INFO_1W info{name.data(), nullptr};
             return DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts by storing 4-up defaults with DevFlag 1, so the second can't pass on
        // what the first reset. Afterwards the flag is 0 and wNup is 1.
        DriverDevmode out{};
        ASSERT_TRUE(Apply(DM_PROMPT | DM_USER_DEFAULT, &out,
                          [](UiSession& s) { s.working.dmPrivate.wNup = 4; }));
        ASSERT_EQ(DevFlag(), 1u);
        EXPECT_TRUE(c.call());
        EXPECT_EQ(DevFlag(), 0u);
        auto stored = PrinterData(u"DevmodeData");
        ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
        EXPECT_EQ(reinterpret_cast<const PrivateDevmode*>(stored.data())->wNup, 1);
    }
    // Clears the error code, so the value checked below comes from the refused level 2 and not
    // from an earlier call.
    SetLastError(0);
    DRIVER_UPGRADE_INFO_1W info{name.data(), nullptr};
    EXPECT_FALSE(DrvUpgradePrinter(2, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EntryPointsTest, WithoutTheSheetHostTheSheetsFail) {
    // With compstui.dll gone no sheet can be shown. The two document calls report that
    // differently, one with -1 and the other with 0.
    ASSERT_TRUE(std::filesystem::remove(Host("C:\\WINNT\\system32\\compstui.dll")));
    DriverDevmode out{};
    std::u16string device = kQueue;
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, device.data(), &out.dmPublic, nullptr,
                                    DM_PROMPT | DM_COPY),
              -1);
    EXPECT_EQ(
        DrvAdvancedDocumentProperties(nullptr, printer_, device.data(), &out.dmPublic, nullptr), 0);
    // A null output makes this a size query, which needs no sheet and so succeeds even here.
    EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, device.data(), nullptr, nullptr),
              1548);
    // A sheet that could not be shown is no success.
    EXPECT_FALSE(PrinterProperties(nullptr, printer_));
}

TEST_F(EntryPointsTest, SmallLeftoversGoFromTheSystemDirectoryOnly) {
    // The sizes bracket the limit: 100 and 2944 bytes are removed, 5000 bytes stay.
    const std::string system = "C:\\WINNT\\system32\\";
    WriteHostFile(system + "TS1.SPL", std::string(100, 'x'));
    WriteHostFile(system + "TS2.SPL", std::string(5000, 'x'));
    WriteHostFile(system + "TSNUP1.RAW", std::string(2944, 'x'));
    // A small file of the same pattern in the current directory stays.
    const auto cwd = std::filesystem::current_path();
    // With the current directory elsewhere, a cleanup that used bare file names would delete
    // TS3.SPL and miss the files in the system directory.
    std::filesystem::current_path(Host("C:\\RLQ4X00"));
    WriteHostFile("C:\\RLQ4X00\\TS3.SPL", "x");
    HMODULE library = LoadLibraryA("C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIRC.DLL");
    ASSERT_NE(library, nullptr);
    CleanRemoteLeftovers(library);
    FreeLibrary(library);
    // The current directory belongs to the whole process, so it is put back before the results are
    // checked.
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(Host(system + "TS1.SPL")));
    EXPECT_TRUE(std::filesystem::exists(Host(system + "TS2.SPL")));
    EXPECT_FALSE(std::filesystem::exists(Host(system + "TSNUP1.RAW")));
    EXPECT_TRUE(std::filesystem::exists(Host("C:\\RLQ4X00\\TS3.SPL")));
}

} // namespace

namespace {

// What a recording sheet host is given by the document sheet function.
struct AddedPage {
    // Dialog templates are named by number here: the pointer field holds the resource id itself,
    // which is why it is recorded as an integer.
    intptr_t templateId;
    bool hasCallback;
    DWORD flags;
};
std::vector<AddedPage> gAdded;
bool gRefuseSecondPage = false;

// Stands in for the host's page function. It copies the values it needs from the page structure
// and returns the new count as a nonzero page handle; 0 means refusal.
LONG_PTR WINAPI RecordPages(HANDLE, UINT function, LPARAM a, LPARAM) {
    if (function != CPSFUNC_ADD_PROPSHEETPAGEW)
        return 0;
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(a);
    // One page is already recorded when the second arrives, so the first gets handle 1 and the
    // second gets 0.
    if (gRefuseSecondPage && gAdded.size() == 1)
        return 0;
    gAdded.push_back({reinterpret_cast<intptr_t>(page->pszTemplate), page->pfnCallback != nullptr,
                      page->dwFlags});
    return static_cast<LONG_PTR>(gAdded.size());
}

TEST_F(EntryPointsTest, TheDocumentSheetsReasonsAsARecordingHostSeesThem) {
    // Held as the sheet host holds it: the classes it registers keep its code
    // after the session lets it go.
    ASSERT_NE(LoadLibraryA("COMCTL32.DLL"), nullptr);
    gAdded.clear();
    gRefuseSecondPage = false;
    DriverDevmode out{};
    std::u16string device = kQueue;
    DOCUMENTPROPERTYHEADER header{
        28, 0, printer_, device.data(), nullptr, &out.dmPublic, 0, DM_IN_PROMPT | DM_OUT_BUFFER};
    // The header travels in lParamInit. UserData starts at 0 and Result at 99, so the checks after
    // INIT show that the function sets the first and clears the second.
    PROPSHEETUI_INFO info{sizeof info,
                          PROPSHEETUI_INFO_VERSION,
                          PSUIINFO_UNICODE,
                          PROPSHEETUI_REASON_INIT,
                          nullptr,
                          RecordPages,
                          reinterpret_cast<LPARAM>(&header),
                          0,
                          99};
    ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    ASSERT_EQ(gAdded.size(), 3u);
    EXPECT_EQ(gAdded[0].templateId, 1800);
    EXPECT_EQ(gAdded[1].templateId, 1100);
    EXPECT_EQ(gAdded[2].templateId, 1200);
    EXPECT_EQ(
        std::vector<bool>({gAdded[0].hasCallback, gAdded[1].hasCallback, gAdded[2].hasCallback}),
        std::vector<bool>({false, false, true}));
    for (const AddedPage& p : gAdded)
        EXPECT_TRUE(p.flags & PSP_HASHELP);
    // UserData carries the session from one reason to the next, so the same info structure has to
    // be passed each time.
    EXPECT_NE(info.UserData, 0u);
    EXPECT_EQ(info.Result, 0u);

    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    PROPSHEETUI_INFO_HEADER h{};
    ASSERT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&h)), 1);
    EXPECT_EQ(h.Flags, 6);
    EXPECT_EQ(std::u16string_view(h.pTitle), kQueue);
    EXPECT_EQ(h.IconID, static_cast<ULONG_PTR>(IDI_CPSUI_PRINTER));

    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    // CPSUI_OK as the result triggers the apply: the output DEVMODE is filled and the data file
    // written during this one call.
    SETRESULT_INFO result{sizeof result, 0, nullptr, CPSUI_OK};
    ASSERT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result)), 1);
    EXPECT_EQ(info.Result, static_cast<ULONG_PTR>(CPSUI_OK));
    EXPECT_EQ(out.dmPrivate.dwPrivDATA, PDM_PRIVDATA_UI);
    EXPECT_EQ(ReadHostFile(kDataFile),
              std::string(reinterpret_cast<const char*>(&out.dmPrivate), sizeof out.dmPrivate));

    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    // DESTROY resets UserData, so a reason that comes later finds no session and gets -1 instead
    // of using a freed one.
    EXPECT_EQ(info.UserData, 0u);
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&h)), -1);

    // A page the host refuses fails the sheet, and no later reason finds a session.
    gAdded.clear();
    // Reuses the info structure with UserData 0 from DESTROY. INIT must fail as a whole although
    // its first page was accepted.
    gRefuseSecondPage = true;
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result)), -1);
}

} // namespace
