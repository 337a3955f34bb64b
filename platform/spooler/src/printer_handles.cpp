/*
 * Keeps the open printers in a mutex-guarded table and gives out tagged slot numbers as handles.
 * Lookups return copies, so a caller's data survives a close on another thread. Since a handle
 * holds the queue's name and not its record, QueueOf reads the registry each time and notices a
 * queue deleted after opening.
 */
#include "printer_handles.h"

#include "printer_store.h"
#include "winkernel.h"

#include <memory>
#include <mutex>

namespace tsspooler {
namespace {

// Values are (kTag << 24) | slot; slots are not reused, so a closed handle
// stays invalid.
constexpr uintptr_t kTag = 0x5B;

struct Table {
    std::mutex mutex;
    std::vector<std::unique_ptr<PrinterHandle>> slots;
};

Table& Handles() {
    static auto* table = new Table();
    return *table;
}

// The caller must hold t.mutex. Slots count from 1, so 0x5B000001 is slots[0]; a closed slot
// yields null.
PrinterHandle* Slot(Table& t, HANDLE h) {
    const auto v = reinterpret_cast<uintptr_t>(h);
    const size_t slot = v & 0xFFFFFF;
    if ((v >> 24) != kTag || slot < 1 || slot > t.slots.size())
        return nullptr;
    return t.slots[slot - 1].get();
}

} // namespace

HANDLE AddPrinterHandle(PrinterHandle printer) {
    Table& t = Handles();
    std::lock_guard lock(t.mutex);
    // A slot number must fit in the 24 bits below the tag.
    if (t.slots.size() >= 0xFFFFFF)
        return nullptr;
    t.slots.push_back(std::make_unique<PrinterHandle>(std::move(printer)));
    return reinterpret_cast<HANDLE>((kTag << 24) | t.slots.size());
}

std::optional<PrinterHandle> FindPrinterHandle(HANDLE h) {
    Table& t = Handles();
    std::lock_guard lock(t.mutex);
    if (PrinterHandle* p = Slot(t, h))
        return *p;
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
}

bool RemovePrinterHandle(HANDLE h) {
    Table& t = Handles();
    std::lock_guard lock(t.mutex);
    if (Slot(t, h) == nullptr)
        return false;
    // The entry is emptied, not erased, because erasing would shift the slots of later handles.
    t.slots[(reinterpret_cast<uintptr_t>(h) & 0xFFFFFF) - 1].reset();
    return true;
}

std::optional<Queue> QueueOf(HANDLE h) {
    auto printer = FindPrinterHandle(h);
    if (!printer)
        return std::nullopt;
    auto queue = ReadQueue(printer->queue);
    if (!queue)
        SetLastError(ERROR_INVALID_PRINTER_NAME);
    return queue;
}

} // namespace tsspooler
