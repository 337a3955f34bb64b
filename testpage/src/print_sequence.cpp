/*
 * Takes a print from queue name to finished document: open the printer, fetch its DEVMODE, create
 * a device context from it, then run the document around the caller's drawPage. Each step needs
 * the result of the one before, and the first failure returns its own PrintOutcome. The printer
 * handle is closed before the device context is made, while the DEVMODE lives in a GlobalBlock
 * until PrintOnQueue returns.
 */
#include "print_sequence.h"

#include "text_format.h"

#include <cstdint>
#include <cstring>

namespace nqtest {
namespace {

// A movable global block, unlocked and freed when it goes.
class GlobalBlock {
  public:
    // Movable memory has no address until it is locked. A failed allocation and a failed lock both
    // leave pointer_ null, so callers need to test only Get.
    explicit GlobalBlock(SIZE_T size) : handle_(GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (handle_ != nullptr)
            pointer_ = GlobalLock(handle_);
    }
    ~GlobalBlock() {
        if (pointer_ != nullptr)
            GlobalUnlock(handle_);
        if (handle_ != nullptr)
            GlobalFree(handle_);
    }
    // A copy would unlock and free the same handle a second time.
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    void* Get() const { return pointer_; }

  private:
    HGLOBAL handle_ = nullptr;
    void* pointer_ = nullptr;
};

// The 32-character device name equals the queue name exactly; a name of 32
// characters or more never does.
bool DeviceNameIs(const DEVMODEA& dm, const std::string& queueName) {
    // Keeps the comparison below, terminator included, within the 32 bytes of dmDeviceName.
    if (queueName.size() >= CCHDEVICENAME)
        return false;
    // The extra byte compares the terminator too, so queue "ABC" does not match a device called
    // "ABCD".
    return std::memcmp(dm.dmDeviceName, queueName.c_str(), queueName.size() + 1) == 0;
}

} // namespace

void ShowStartDocError(HINSTANCE resources, int result) {
    UINT textId = 0;
    if (result == SP_OUTOFDISK)
        textId = 306;
    else if (result == SP_OUTOFMEMORY)
        textId = 307;
    else
        return;
    MessageBoxA(nullptr, LoadText(resources, textId).c_str(), LoadText(resources, 304).c_str(),
                MB_SYSTEMMODAL | MB_ICONWARNING);
}

void PeekOneMessage() {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

PrintOutcome PrintOnQueue(HINSTANCE resources, const std::string& queueName, HWND notice,
                          const std::function<void(HDC)>& drawPage) {
    // The spooler calls take a non-const string, so they get a copy instead of the caller's name.
    std::string name = queueName;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(name.data(), &printer, &defaults))
        return PrintOutcome::NoPrinter;
    // The size the UI DLL announces is trusted only when a DEVMODE fits in it.
    const LONG size = DocumentPropertiesA(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DEVMODEA))) {
        ClosePrinter(printer);
        return PrintOutcome::NoDevmode;
    }
    // Uses the announced size, not sizeof(DEVMODEA), because a driver may append private data to
    // the public structure.
    GlobalBlock block(static_cast<SIZE_T>(size));
    auto* dm = static_cast<DEVMODEA*>(block.Get());
    if (dm == nullptr ||
        DocumentPropertiesA(nullptr, printer, name.data(), dm, nullptr, DM_OUT_BUFFER) != IDOK) {
        ClosePrinter(printer);
        return PrintOutcome::NoDevmode;
    }
    ClosePrinter(printer);
    if (!DeviceNameIs(*dm, queueName))
        return PrintOutcome::NameDiffers;

    dm->dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = CreateDCA("WINSPOOL", queueName.c_str(), nullptr, dm);
    if (dc == nullptr)
        return PrintOutcome::NoDeviceContext;
    Escape(dc, 9998, 1, "1", nullptr);
    DOCINFOA doc{static_cast<int>(sizeof(DOCINFOA)), "Test Page", nullptr, nullptr, 0};
    const int started = StartDocA(dc, &doc);
    PrintOutcome outcome = PrintOutcome::Printed;
    // Only the low 16 bits are judged, as a signed number: 0xFFFC there reads as -4, which is
    // SP_OUTOFDISK.
    if (static_cast<int16_t>(started) < 0) {
        ShowStartDocError(resources, static_cast<int16_t>(started));
        outcome = PrintOutcome::StartDocFailed;
    } else {
        if (notice != nullptr)
            SetFocus(notice);
        StartPage(dc);
        PeekOneMessage();
        drawPage(dc);
        PeekOneMessage();
        EndPage(dc);
        EndDoc(dc);
    }
    // Both branches arrive here, so the device context is released whether or not the document
    // started.
    DeleteDC(dc);
    return outcome;
}

} // namespace nqtest
