// Page transmission: bringing a page into the form the printer takes, and the
// two page engines that send it once per copy.
#include "coordination.h"
#include "job_session.h"
#include "lzrw_codec.h"
#include "m9.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace tslib {
namespace {

// Converts a page to the data the printer takes and sends it copy by copy, waiting out printer
// conditions on the way. PreparePageData opens the direct job when one is needed, has DataToSend
// convert the data and hands the result to one of two engines, chosen by the printer's job type.
// Both engines are PrintCopies with a different Engine value. Page number, copies done and the
// reprint flags live in the shared context, so a page that is offered again goes on where the last
// call stopped. A copy that went out may be kept, and a later printer condition can send it again
// ahead of the page in progress.
constexpr UINT kWrongResolutionMessage = 5524;
constexpr UINT kLowMemoryMessage = 5513;
constexpr int kWarningKind = 1; // "DLL Warning"
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodLzrw = 2;
constexpr uint16_t kMethodM9 = 3;
// A page gives up when the printer has not answered at all for this long (a
// printer switched off, a cable pulled); the page is then reported unprinted.
// Conditions the printer reports (paper out, cover open) wait for the operator.
constexpr DWORD kNoReplyGiveUpMs = 60000;

// The cancel check: a job being deleted or one that lost its control program
// ends here; the page was not printed, so it is never reported as done.
bool CancelledNow(DWORD& result) {
    // A nonzero answer of either sign counts as cancelled here. The result is written only in that
    // case, so callers may test and return it directly.
    if (IsJobCancelled() == 0) {
        return false;
    }
    result = PAGE_JOB_DELETED;
    return true;
}

// The placements are reinterpreted as signed words: 0xFFFF becomes -1.
PageSetup SetupOf(const PageCall& p) {
    return PageSetup{static_cast<int16_t>(p.placementA),
                     static_cast<int16_t>(p.placementB),
                     p.bytesPerLine,
                     p.lines,
                     p.size,
                     p.resolutionCode,
                     p.paperCode,
                     p.sourceCode,
                     p.copies};
}

void LowMemory() {
    ShowLibMessage(kLowMemoryMessage, kWarningKind, nullptr, MB_OK | MB_ICONSTOP);
}

// The page with its data compressed from `plain` into the compression block.
std::optional<PageCall> WithCompressedData(PageCall page, std::span<const uint8_t> plain) {
    const uint32_t length = CompressPage(plain);
    // A length of 0 means the compression failed. On success the returned page points into the
    // compression block and does not own its data, so it is good only until the next page is
    // compressed there.
    if (length == 0) {
        return std::nullopt;
    }
    page.data = CompressedData().data();
    page.size = length;
    return page;
}

// Model 69 takes a 300-dpi page with every line twice: decode, double, compress.
std::optional<PageCall> DoubleLines(const PageCall& page) {
    // Two 16-bit factors cannot overflow 32 bits, so the size is exact. A page without lines or
    // bytes is refused below.
    const uint32_t plain = static_cast<uint32_t>(page.lines) * page.bytesPerLine;
    if (plain == 0 || page.data == nullptr) {
        return std::nullopt;
    }
    std::span<const uint8_t> in(page.data, page.size);
    if (AllocDecodeBuffer(plain) == 0) {
        LowMemory();
        return std::nullopt;
    }
    std::span<uint8_t> decoded = DecodeBuffer().first(plain);
    if (page.method == kMethodLzrw) {
        LzrwResetDecoder();
        if (LzrwDecompress(decoded, in) == 0) {
            return std::nullopt;
        }
    } else if (page.method == kMethodM9) {
        // Only Invalid rejects the page; a decode that ends in another status is still doubled and
        // sent.
        if (m9::Decode(in, page.bytesPerLine, {}, decoded).status == m9::DecodeStatus::Invalid) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    std::vector<uint8_t> doubled;
    // The doubled page needs a second buffer of twice the size; running out of memory refuses this
    // page instead of ending the process.
    try {
        doubled.resize(static_cast<size_t>(plain) * 2);
    } catch (const std::bad_alloc&) {
        LowMemory();
        return std::nullopt;
    }
    const size_t bpl = page.bytesPerLine;
    for (size_t line = 0; line < page.lines; ++line) {
        auto row = decoded.subspan(line * bpl, bpl);
        std::copy(row.begin(), row.end(), doubled.begin() + 2 * line * bpl);
        std::copy(row.begin(), row.end(), doubled.begin() + (2 * line + 1) * bpl);
    }
    PageCall twice = page;
    // Both placements scale with the doubled lines, while the bytes per line stay. Negative
    // placements survive the 16-bit arithmetic: 0xFFFF (-1) becomes 0xFFFE (-2).
    twice.lines = static_cast<uint16_t>(page.lines * 2);
    twice.placementA = static_cast<uint16_t>(page.placementA * 2);
    twice.placementB = static_cast<uint16_t>(page.placementB * 2);
    // The local buffer may go away on return, because the result refers to the compression block.
    return WithCompressedData(twice, doubled);
}

// A stored page compressed for the printer (kind 0 pages are swapped first).
std::optional<PageCall> CompressStored(const PageCall& page) {
    if (page.data == nullptr || page.size == 0) {
        return std::nullopt;
    }
    std::span<const uint8_t> source(page.data, page.size);
    if (page.kind == PAGE_UNCOMPRESSED) {
        auto swapped = SwapDwordBytes(source);
        if (!swapped) {
            LowMemory();
            return std::nullopt;
        }
        source = *swapped;
    }
    return WithCompressedData(page, source);
}

// Step 5 of the page: the data to send, or nothing when the page cannot be sent.
std::optional<PageCall> DataToSend(const PageCall& page, uint32_t printerCap) {
    // This test must come first: a kept page was already converted when it was first sent, but it
    // is resent with method 0 and would otherwise be compressed a second time.
    if (page.kind == PAGE_KEPT_COPY) {
        return page;
    }
    if (printerCap != 2 && printerCap != 3 && printerCap != 5) {
        return std::nullopt;
    }
    // Stored pages are compressed whatever their resolution code; only pages that arrive
    // compressed can reach DoubleLines.
    if (page.method == kMethodStored) {
        return CompressStored(page);
    }
    // Capabilities 2 and 3 take a compressed page as it is. Capability 5 does so for resolution
    // code 1, gets code 0 with doubled lines and refuses the other codes.
    if (printerCap != 5 || page.resolutionCode == 1) {
        return page;
    }
    if (page.resolutionCode == 0) {
        return DoubleLines(page);
    }
    return std::nullopt;
}

} // namespace

void PumpFor(uint32_t ms) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Sleeping at most 50 ms at a time keeps the message queue moving, and 0 ms returns
    // without pumping.
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        PumpMessages();
        Sleep(std::min<uint32_t>(50, ms));
    }
}

void RequestPortSpeed(bool singleJobEngine) {
    SharedContext& ctx = *Shared();
    switch (ctx.detectedModel) {
    case 70:
        DirectIoctl(MFPL_IOCTL_SPEED, 1, nullptr, nullptr);
        break;
    case 68:
        DirectIoctl(MFPL_IOCTL_SPEED, ctx.ioSpeedSecond >= 1 ? ctx.ioSpeedSecond : 0, nullptr,
                    nullptr);
        break;
    case 69:
        // The single-job engine makes two requests, first the stored speed as it is, then the one
        // in which 0xFFFF is replaced by 5.
        if (singleJobEngine) {
            DirectIoctl(MFPL_IOCTL_SPEED, ctx.ioSpeed, nullptr, nullptr);
        }
        DirectIoctl(MFPL_IOCTL_SPEED, ctx.ioSpeed == 0xFFFF ? 5 : ctx.ioSpeed, nullptr, nullptr);
        break;
    default:
        break;
    }
}

DWORD PreparePageData(const PageCall& given) {
    SharedContext& ctx = *Shared();
    if (ctx.directJobOpen == 0 && ctx.printerJobType != 0) {
        // The start call gets a copy, so its input does not change if the shared record is written
        // meanwhile.
        JobRecord job = ctx.currentJob;
        DirectStartDoc(given.port, &job);
        // Deletion is tested before the open flag; otherwise a job deleted while starting would be
        // offered again.
        if (ReadOwnedFlag(OwnedFlag::JobState) == JOB_DELETING) {
            return PAGE_JOB_DELETED;
        }
        if (ctx.directJobOpen == 0) {
            return PAGE_OFFER_AGAIN;
        }
    }
    PageCall page = given;
    ctx.previousPageSource = ctx.pageSource;
    ctx.pageSource = page.sourceCode;
    // The flag works for one page only. Resolution code 1 also keeps a page for capability 5 out
    // of DoubleLines.
    if (page.method != 0 && page.placementA == 80 && page.resolutionCode == 0 &&
        ctx.blankPageFlag != 0) {
        page.resolutionCode = 1;
        ctx.blankPageFlag = 0;
    }
    // Yes gives the job up as deleted; otherwise the page goes on with resolution code 3.
    if (ctx.detectedModel == 70 && page.resolutionCode == 1 &&
        ReadOwnedFlag(OwnedFlag::JobLock) != 0) {
        MessageBeep(0);
        if (ShowLibMessage(kWrongResolutionMessage, kWarningKind, nullptr,
                           MB_YESNO | MB_ICONEXCLAMATION | MB_SYSTEMMODAL) == IDYES) {
            return PAGE_JOB_DELETED;
        }
        page.resolutionCode = 3;
    }
    // Conversion comes before the page and copy counters are touched, so a refused page leaves
    // them as they were.
    std::optional<PageCall> prepared = DataToSend(page, ctx.printerCap);
    if (!prepared) {
        return PAGE_NOT_SENT; // a page this printer cannot take is not reported as printed
    }
    ctx.waitingForPrinter = 1;
    DWORD r = 0;
    if (ctx.printerJobType == 0) {
        r = PrintPageSingleJob(*prepared);
    } else {
        PageCall& p = *prepared;
        // Raising 0 to 1 also protects the division by copies below.
        const uint16_t copies = p.copies != 0 ? p.copies : 1;
        // The last try counted its copy before it ended in PAGE_OFFER_AGAIN. That count is taken
        // back here because the same copy is about to be counted again.
        if (ctx.pageRetryDue != 0) {
            if (ctx.currentJob.pageNumber > 0) {
                --ctx.currentJob.pageNumber;
            }
            if (ctx.copiesDone > 0) {
                --ctx.copiesDone;
            }
            ctx.pageRetryDue = 0;
        }
        if (p.kind != PAGE_KEPT_COPY) {
            // With 3 copies, page numbers 0 to 2 belong to sheet 1 and 3 starts sheet 2, which
            // resets the copies done. If copy 2 of sheet 1 is retried, the counters go from 2 back
            // to 1, the sheet is still 1, and the engine prints the 2 copies left.
            ctx.currentSheet = static_cast<uint16_t>(ctx.currentJob.pageNumber / copies + 1);
            if (ctx.currentSheet > ctx.lastSheet) {
                ctx.copiesDone = 0;
            }
        }
        p.copies = copies;
        r = MultiJobPrintPage(p);
        // A kept page sent from inside the engine did not count a copy, so its failure must not
        // make the next call take one back.
        if (r == PAGE_OFFER_AGAIN && ctx.reprintInProgress == 0) {
            ctx.pageRetryDue = 1;
        }
        ctx.lastSheet = ctx.currentSheet;
    }
    ctx.waitingForPrinter = 0;
    return r;
}

// The first failure starts the clock. With a bound of 60000 ms, a failure 59999 ms later is still
// false and one at 60000 ms is true.
bool FailureBound::Failed() {
    const DWORD now = GetTickCount();
    if (!since_) {
        since_ = now;
    }
    return now - *since_ >= ms_;
}

// PrintCopies treats 0 and -1 alike: a printer that holds nothing, or cannot tell, gets the page
// again.
int PagesHeld() {
    SharedContext& ctx = *Shared();
    if (ctx.detectedModel == 68) {
        return QueryTsInfo(0x1F);
    }
    if (ctx.detectedModel != 69 && ctx.detectedModel != 70) {
        return -1;
    }
    const Packet& query = Templates().pageCountQuery;
    // Byte 2 of a packet is its length, so anything else than that many bytes sent means the
    // question did not go out.
    if (SendPacket(query) != query[2]) {
        return -1;
    }
    const uint16_t held = ReadStatusByte();
    return held == 0xFFFF ? -1 : static_cast<int16_t>(held);
}

namespace {

enum class Engine { Single, Multi };

// The reprint step of the single-job engine: the kept page goes out again
// between two tries of the page in progress.
void ReprintStep() {
    SharedContext& ctx = *Shared();
    if (ctx.currentJob.pageNumber > 0) {
        --ctx.currentJob.pageNumber;
    }
    // The nested page fills the same setup packets. Without the save and restore, the page in
    // progress would go out with the kept page's setup.
    SavePageSetup();
    ReprintPageCopy();
    ctx.reprintPending = 0;
    RestorePageSetup();
    ++ctx.currentJob.pageNumber;
    SendLibMessage(RegisteredWindow(PROGRAM_SLOT_CONTROL), LIBMSG_PAGENUMBER,
                   ctx.currentJob.pageNumber);
}

uint16_t StatusStep(Engine engine) {
    return engine == Engine::Single ? PrinterStatusStep(0) : StatusStepGeneric();
}

// A status with its top bit set, such as 0xFFFF, is negative as a signed word and does not count
// as a condition to wait for.
bool Positive(uint16_t status) {
    return status != 0 && static_cast<int16_t>(status) > 0;
}

// What one try of a copy came to.
enum class Try { Retry, Sent, SentNoKeep, Return };

// Each copy passes the cancel check, the pause and the counters once, then loops through status,
// setup, data and page end until it is sent. The single-job engine waits conditions out inside
// that loop; the multi-job engine returns PAGE_OFFER_AGAIN for several of them and relies on being
// called again with the same page.
DWORD PrintCopies(const PageCall& page, Engine engine) {
    SharedContext& ctx = *Shared();
    DWORD result = 0;
    const bool copyKind = page.kind != PAGE_KEPT_COPY;
    // An earlier call left the kept page to be sent again. If that fails with one of these two
    // results the flag stays set, so the next call tries once more.
    if (engine == Engine::Multi && copyKind && ctx.engineReprintDue != 0) {
        ctx.reprintInProgress = 1;
        DWORD again = ReprintPageCopy();
        ctx.reprintInProgress = 0;
        if (again == PAGE_JOB_DELETED || again == PAGE_OFFER_AGAIN) {
            return again;
        }
        ctx.engineReprintDue = 0;
    }
    ctx.pagePaperCode = page.paperCode;
    // Filled after the kept page above, which overwrites these packets with its own setup.
    FillPageSetupPackets(SetupOf(page));
    RequestPortSpeed(engine == Engine::Single);
    int copies = page.copies;
    // Only the copies still missing are printed: 3 copies with 1 done leave 2. If none are
    // missing, the loop is skipped and the page is reported done.
    if (engine == Engine::Multi && copyKind) {
        copies -= ctx.copiesDone;
    } else if (engine == Engine::Single && copies == 0) {
        copies = 1; // a page is printed at least once
    }
    const uint8_t mask = ctx.detectedModel == 69 || ctx.detectedModel == 70 ? 0 : 0x10;
    const std::span<const uint8_t> data(page.data, page.size);
    for (; copies > 0; --copies) {
        if (CancelledNow(result)) {
            return result;
        }
        if (ReadOwnedFlag(OwnedFlag::JobState) == JOB_PAUSED) {
            if (engine == Engine::Single) {
                NotifyStatusDisplay(216, 0, 0);
                while (ReadOwnedFlag(OwnedFlag::JobState) == JOB_PAUSED) {
                    PumpFor(1000);
                    // For a spooled job, cancelling also ends the pause; the check after the loops
                    // then returns the result.
                    if (ctx.activeJobKind == KIND_SPOOLED && IsJobCancelled() == 1) {
                        ctx.statusNumber = 0;
                        break;
                    }
                }
            } else {
                while (ReadOwnedFlag(OwnedFlag::JobState) == JOB_PAUSED) {
                    PumpFor(3000);
                    if (CancelledNow(result)) {
                        return result;
                    }
                    NotifyStatusDisplay(216, 0, 0);
                }
            }
            if (CancelledNow(result)) {
                return result;
            }
        }
        // Counted once per copy and before sending, so retries in the loop below do not count
        // again. PreparePageData corrects the count when the page is offered again.
        if (copyKind) {
            ++ctx.currentJob.pageNumber;
            if (engine == Engine::Multi) {
                ++ctx.copiesDone;
            }
        }
        if (page.kind != 1 && page.kind != 4 && copyKind) {
            SendLibMessage(RegisteredWindow(PROGRAM_SLOT_CONTROL), LIBMSG_PAGENUMBER,
                           ctx.currentJob.pageNumber);
        }
        bool resumeSeen = false;
        // Survives the retries of this copy, so a page the printer already took is not sent again
        // while it is still held.
        bool accepted = false;
        int pageEnd = 0;
        bool keep = false;
        // The printer not answering at all, and the port refusing the page.
        FailureBound silent(kNoReplyGiveUpMs);
        // Setup and data refusals share this clock, which starts at the first refusal of the copy.
        FailureBound refused(kNoReplyGiveUpMs);
        const auto silentTooLong = [&] {
            // Any other status stops the clock, so a reported condition can last without limit.
            if (ctx.statusNumber != STATUS_NO_REPLY) {
                silent.Succeeded();
                return false;
            }
            return silent.Failed();
        };
        // A continue leaves the outcome at Retry and starts again at the cancel check.
        for (Try outcome = Try::Retry; outcome == Try::Retry;) {
            if (silentTooLong()) {
                return PAGE_NOT_SENT;
            }
            // Ready.
            if (CancelledNow(result)) {
                return result;
            }
            if (ctx.detectedModel == 68) {
                if (int w = WaitPrinterReady(mask); w != 0) {
                    if (w == 3) {
                        ResetPort();
                    }
                    if (CancelledNow(result)) {
                        return result;
                    }
                    if (engine == Engine::Single && ctx.reprintPending != 0 && copyKind) {
                        ReprintStep();
                    }
                }
            }
            PumpMessages();
            if (engine == Engine::Multi) {
                PumpFor(300);
            }
            bool stuck = false;
            // Asks the printer again after each wait and ends when it reports nothing to wait for.
            for (uint16_t s = StatusStep(engine); Positive(s); s = StatusStep(engine)) {
                if (silentTooLong()) {
                    stuck = true;
                    break;
                }
                PumpFor(800);
                if (ctx.statusIsFault != 0) {
                    ResetPort();
                }
                if (CancelledNow(result)) {
                    return result;
                }
                if (engine == Engine::Single) {
                    if (s == 16 || s == 201) {
                        NotifyStatusDisplay(0, 1, 1);
                    } else {
                        PumpFor(800);
                        // Status 4 or 185 drops the pending reprint and status 1 leaves it
                        // pending. The other statuses that get here send the kept page at once,
                        // and ReprintStep clears the flag, so it goes out once.
                        if (s == 4 || s == 185) {
                            ctx.reprintPending = 0;
                        } else if (s != 1 && ctx.reprintPending != 0 && copyKind) {
                            ReprintStep();
                        }
                    }
                    continue;
                }
                if (s == 185 || s == 1) {
                    continue;
                }
                // The kept page is owed again, and the next call sends it before this page.
                if (s == 176) {
                    if (copyKind) {
                        ctx.engineReprintDue = 1;
                    }
                    return PAGE_OFFER_AGAIN;
                }
                // Only model 68 owes the kept page after this condition.
                if (s == 4 || ctx.statusFourHandled != 0) {
                    if (copyKind && ctx.detectedModel == 68) {
                        ctx.engineReprintDue = 1;
                    }
                    ctx.statusFourHandled = 0;
                    return PAGE_OFFER_AGAIN;
                }
                // Both reprint flags are cleared, so the next call starts with this page and not
                // with the kept one.
                if (s == 16 || s == 201) {
                    if (copyKind) {
                        ctx.engineReprintDue = 0;
                        ctx.reprintPending = 0;
                    }
                    return PAGE_OFFER_AGAIN;
                }
                if (s == 100) {
                    return PAGE_OFFER_AGAIN;
                }
                // Polling goes on, but the reprint is only noted: the flag is read at the start of
                // the next call.
                if (ctx.reprintPending != 0 && copyKind) {
                    ctx.engineReprintDue = 1;
                }
            }
            if (stuck) {
                return PAGE_NOT_SENT;
            }
            // A page the printer took and still holds (paper out, cover open) is
            // waited for again, not sent a second time.
            if (!accepted || PagesHeld() <= 0) {
                if (SendPageSetup() != 1) {
                    if (refused.Failed()) {
                        return PAGE_NOT_SENT;
                    }
                    ResetPort();
                    continue;
                }
                // The port's error line is a quick test; the printer's full status is asked only
                // when the line reports an error.
                if ((ReadPortStatus(REGISTER_STATUS) & STATUS_NO_ERROR) == 0 &&
                    Positive(PrinterStatusStep(0))) {
                    if (ctx.statusIsFault != 0) {
                        ResetPort();
                    }
                    continue;
                }
                const int r = SendPageData(data);
                // The data is out but the job is cancelled. The page is waited for before the
                // deletion is reported; if the wait fails, the cancel check at the loop's start
                // returns instead.
                if (r == 2) {
                    if (int w = WaitPrinterReady(mask); w != 0) {
                        if (w == 3) {
                            ResetPort();
                        }
                        continue;
                    }
                    // resumeSeen limits this extra pass to one per copy.
                    if (engine == Engine::Single && !resumeSeen && ctx.resumeRequested != 0) {
                        resumeSeen = true;
                        continue;
                    }
                    int e = WaitPageEnd(0);
                    if (e == 0 || e == 2) {
                        return PAGE_JOB_DELETED;
                    }
                    continue;
                }
                if (r == 3) {
                    if (refused.Failed()) {
                        return PAGE_NOT_SENT;
                    }
                    ResetPort();
                    continue;
                }
                if (r != 0) {
                    continue;
                }
                accepted = true;
            }
            // Pages above 0x80000 bytes (524,288) do not fit the block, and a resent kept page is
            // not kept again.
            keep = ctx.pageProtect == 0 && copyKind && page.size <= PAGE_COPY_CAPACITY;
            if (engine == Engine::Multi && !keep) {
                // The block still holds an earlier page, which must not be sent again once this
                // newer one is out.
                if (copyKind) {
                    ctx.reprintPending = 0;
                }
                Sleep(2000);
            }
            // Wait for the page.
            if (ctx.detectedModel == 68 && !keep) {
                int w = WaitPrinterReady(mask);
                if (w == 3) {
                    ResetPort();
                    continue;
                }
                if (w == 1) {
                    continue;
                }
                pageEnd = WaitPageEnd(0);
                outcome = pageEnd == 0 || pageEnd == 2 ? Try::Sent : Try::Retry;
            } else if (ctx.detectedModel == 68) {
                // A page that will be kept is not followed to its end here: a clear error line, no
                // condition or a mere warning is enough. A fault or another condition leaves the
                // outcome at Retry.
                if ((ReadPortStatus(REGISTER_STATUS) & STATUS_NO_ERROR) != 0) {
                    outcome = Try::Sent;
                } else if (uint16_t s = StatusStepGeneric(); !Positive(s)) {
                    outcome = Try::Sent;
                } else if (ctx.statusIsFault != 0) {
                    ResetPort();
                } else if (IsWarning(s)) {
                    outcome = Try::Sent;
                }
            } else if (!keep) {
                pageEnd = WaitPageEnd(0);
                if (pageEnd == 0 || pageEnd == 2) {
                    // Status 201 counts the copy as sent, because trying again would print it
                    // twice.
                    outcome = Try::Sent;
                } else if (engine == Engine::Multi && ctx.statusNumber == 201) {
                    outcome = Try::SentNoKeep;
                }
            } else {
                pageEnd = WaitPageEnd(1);
                outcome = pageEnd == 0 || pageEnd == 2 ? Try::Sent : Try::Retry;
            }
            if (outcome == Try::SentNoKeep) {
                keep = false;
                pageEnd = 0;
            }
        }
        // This copy already went out, so even a cancelled job gets PAGE_DONE here, and the
        // remaining copies are dropped.
        if (IsJobCancelled() != 0 || pageEnd == 2) {
            return PAGE_DONE;
        }
        if (keep) {
            // Becomes 1 only when the copy was stored, so a page that could not be kept never
            // triggers a reprint.
            ctx.reprintPending = static_cast<uint32_t>(KeepPageCopy(page));
        }
    }
    return PAGE_DONE;
}

} // namespace

DWORD PrintPageSingleJob(const PageCall& page) {
    return PrintCopies(page, Engine::Single);
}

// Needs a copy count of at least 1, which PreparePageData ensures; unlike the single-job engine,
// this one prints nothing for 0.
DWORD MultiJobPrintPage(const PageCall& page) {
    return PrintCopies(page, Engine::Multi);
}

} // namespace tslib

// Goes straight to the single-job engine without PreparePageData, so the data must already be in
// the form the printer takes. A copy count of 0 prints one copy.
extern "C" DWORD WINAPI Print1PageOnR7113Asic(WORD placementA, WORD placementB, const BYTE* data,
                                              WORD bytesPerLine, WORD lines, DWORD size,
                                              WORD resolutionCode, WORD kind, WORD paperCode,
                                              WORD sourceCode, WORD copies, WORD method, DWORD port,
                                              DWORD reserved) {
    // The engine uses the shared context without testing it, so its absence has to be caught here.
    if (tslib::Shared() == nullptr) {
        return tslib::PAGE_NOT_SENT;
    }
    return tslib::PrintPageSingleJob(tslib::PageCall{placementA, placementB, data, bytesPerLine,
                                                     lines, size, resolutionCode, kind, paperCode,
                                                     sourceCode, copies, method, port, reserved});
}
