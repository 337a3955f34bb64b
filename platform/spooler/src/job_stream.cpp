/*
 * Turns a stream that arrives in pieces of any size into one job file, by means of a state
 * machine. Feed gathers fixed-size records in pending_ across calls and passes page data and
 * spooled bytes straight to the output. A direct job alternates between page heads and page data,
 * appended at cursor_, while its index and directory blocks stay in memory until Finish writes
 * them. A spooled job is written through and checked as a whole at the end. After a failure the
 * stage stays Failed and the first reason is kept.
 */
#include "job_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gdi_check.h"

namespace tsspooler {
namespace {

// Offsets in a GDI file are 32 bits wide.
constexpr uint64_t kMaxFileSize = std::numeric_limits<uint32_t>::max();

// A fixed text field as a title: up to its first NUL, and no control
// characters, which would break the settings file's lines.
std::string TitleOf(const char* field, size_t size) {
    // A field without a NUL is taken in full, as the search then ends at field + size.
    std::string title(field, std::find(field, field + size, '\0'));
    for (char& c : title) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = ' ';
        }
    }
    return title;
}

// The span points into the record itself, so the record must outlive its use.
template <typename T> std::span<const std::byte> BytesOf(const T& record) {
    return std::as_bytes(std::span(&record, 1));
}

} // namespace

// Returns false so that callers can fail and return in one statement.
bool JobStream::Fail(Failure kind, std::string message) {
    stage_ = Stage::Failed;
    failure_ = kind;
    error_ = std::move(message);
    pending_.clear();
    return false;
}

// Takes only what is missing and moves the caller's span past it: with 10 of 16 bytes held and 20
// arriving, it takes 6 and leaves 14. pending_ must not already hold more than want, so it is
// cleared between records.
bool JobStream::Collect(std::span<const std::byte>& bytes, size_t want) {
    const size_t take = std::min(want - pending_.size(), bytes.size());
    pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + take);
    bytes = bytes.subspan(take);
    return pending_.size() == want;
}

// Each break goes round again with the remaining bytes in the new stage, so one piece may hold
// several records. Running out in the middle of a record is no failure; the next call goes on from
// pending_.
bool JobStream::Feed(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        switch (stage_) {
        case Stage::Start:
            if (!Collect(bytes, sizeof GDI_JOB_MAGIC)) {
                return true;
            }
            // pending_ is deliberately not cleared here: the magic is the start of the job header,
            // and the next stage collects the rest behind it.
            if (std::memcmp(pending_.data(), GDI_JOB_MAGIC, sizeof GDI_JOB_MAGIC) == 0) {
                stage_ = Stage::JobHeader;
                break;
            }
            // No job header: the spool file of a remote printer's job.
            if (!out_.WriteAt(0, pending_)) {
                return Fail(Failure::WriteFailed, out_.error());
            }
            // The bytes gathered for the comparison belong to the file, so they count towards its
            // size.
            spooledSize_ = pending_.size();
            pending_.clear();
            stage_ = Stage::Spooled;
            break;
        case Stage::JobHeader:
            if (!Collect(bytes, GDI_JOB_HEADER_SIZE)) {
                return true;
            }
            std::memcpy(&jobHeader_, pending_.data(), sizeof jobHeader_);
            haveJobHeader_ = true;
            pending_.clear();
            if (jobHeader_.jobSpooled == 0) {
                // Block 0 has a fixed place in front of the initial cursor_, so it is opened here
                // and StartPage adds only the later ones.
                blocks_.resize(1);
                index_.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
                stage_ = Stage::PageHead;
            } else if (jobHeader_.jobSpooled == 1) {
                stage_ = Stage::Spooled;
            } else {
                return Fail(Failure::Damaged, "the job header's spooled word is " +
                                                  std::to_string(jobHeader_.jobSpooled) +
                                                  ", neither 0 nor 1");
            }
            break;
        case Stage::PageHead:
            if (!Collect(bytes, GDI_FIRST_PAGE_DATA_OFFSET)) {
                return true;
            }
            if (!StartPage()) {
                return false;
            }
            break;
        case Stage::PageData: {
            // A piece may end within the page or run on into the next head, so no more than the
            // page's rest is taken.
            const size_t take = std::min<size_t>(dataLeft_, bytes.size());
            if (!out_.WriteAt(cursor_, bytes.first(take))) {
                return Fail(Failure::WriteFailed, out_.error());
            }
            cursor_ += take;
            dataLeft_ -= static_cast<uint32_t>(take);
            bytes = bytes.subspan(take);
            if (dataLeft_ == 0) {
                stage_ = Stage::PageHead;
            }
            break;
        }
        case Stage::Spooled:
            // spooledSize_ stays within the limit, so this subtraction cannot wrap as a sum could.
            if (bytes.size() > kMaxFileSize - spooledSize_) {
                return Fail(Failure::Damaged, "the spooled file is larger than 4 GiB");
            }
            if (!out_.WriteAt(spooledSize_, bytes)) {
                return Fail(Failure::WriteFailed, out_.error());
            }
            spooledSize_ += bytes.size();
            return true;
        case Stage::Done:
        case Stage::Failed:
            return false;
        }
    }
    // Reached once the bytes are used up, or at once for an empty piece, which must still report
    // an earlier failure.
    return stage_ != Stage::Failed;
}

// Turns a collected page head into an entry of the merged file. Only the entry is kept, along with
// the first page's header; the page's own index and block are dropped.
bool JobStream::StartPage() {
    const uint32_t page = pages_ + 1;
    GdiPageHeader header;
    GdiPageDirEntry entry;
    if (auto problem = CheckPageFileHead(pending_, header, entry)) {
        return Fail(Failure::Damaged, "page " + std::to_string(page) + ": " + *problem);
    }
    pending_.clear();
    if (page > GDI_MAX_PAGES) {
        return Fail(Failure::Damaged, "the job has more than " + std::to_string(GDI_MAX_PAGES) +
                                          " pages, more than a GDI file holds");
    }
    if (page == 1) {
        firstHeader_ = header;
    }
    const GdiPageSlot slot = *LocatePageEntry(page);
    // Pages arrive in order, so a new block is at most one past the last and a single emplace_back
    // suffices. Page 101 puts block 1 at cursor_, and its data start GDI_DIR_BLOCK_SIZE bytes
    // later.
    if (slot.block >= blocks_.size()) {
        // Page 100k+1 opens block k where its data would have started.
        index_.blockOffset[slot.block] = static_cast<uint32_t>(cursor_);
        cursor_ += GDI_DIR_BLOCK_SIZE;
        blocks_.emplace_back();
    }
    if (entry.dataLength > kMaxFileSize - cursor_) {
        return Fail(Failure::Damaged, "the merged job would be larger than 4 GiB");
    }
    // The offset from the one-page file counted from that file's start, so it is replaced by the
    // place in the merged file; the length stays.
    entry.dataOffset = static_cast<uint32_t>(cursor_);
    blocks_[slot.block].entry[slot.entry] = entry;
    pages_ = page;
    dataLeft_ = entry.dataLength;
    // A page without data goes straight to the next head. Left in PageData, a stream ending here
    // would be reported as cut off.
    stage_ = dataLeft_ == 0 ? Stage::PageHead : Stage::PageData;
    return true;
}

// A stream may end only between two pages, after at least one, or anywhere in a spooled file,
// whose completeness is then judged by its contents.
bool JobStream::Finish() {
    switch (stage_) {
    case Stage::Start:
        return Fail(Failure::Damaged, pending_.empty() ? "the job stream is empty"
                                                       : "the job stream ends in its first record");
    case Stage::JobHeader:
        return Fail(Failure::Damaged, "the job stream is cut off in the job header");
    case Stage::PageHead:
        // Bytes in pending_ mean that a further head had begun; without them the last page is
        // complete.
        if (!pending_.empty()) {
            return Fail(Failure::Damaged, "the job stream is cut off in the head of page " +
                                              std::to_string(pages_ + 1));
        }
        if (pages_ == 0) {
            return Fail(Failure::Damaged, "the job holds no pages");
        }
        return FinishDirect();
    case Stage::PageData:
        return Fail(Failure::Damaged,
                    "the job stream is cut off in the data of page " + std::to_string(pages_));
    case Stage::Spooled:
        return FinishSpooled();
    case Stage::Done:
    case Stage::Failed:
        return false;
    }
    return false;
}

void JobStream::TakeTitle(const GdiPageHeader& firstPage) {
    // The job header holds the whole name; the page header its first 64 bytes.
    if (haveJobHeader_) {
        title_ = TitleOf(jobHeader_.jobDocName, sizeof jobHeader_.jobDocName);
    }
    if (title_.empty()) {
        title_ = TitleOf(firstPage.docName, sizeof firstPage.docName);
    }
}

bool JobStream::FinishDirect() {
    // One header for the whole job: the first page's, with the job's count.
    // Embedded documents of a one-page file do not travel into the merge.
    GdiPageHeader header = firstHeader_;
    header.pageCount = static_cast<uint16_t>(pages_);
    header.indexOffset = GDI_INDEX_OFFSET;
    // Offsets of the first page's own file would point at unrelated bytes in the merged one.
    header.coverOffset = 0;
    header.trailerOffset = 0;
    const GdiPageHeader95 packed = ConvertToWin95Header(header);
    bool written =
        out_.WriteAt(0, BytesOf(packed)) && out_.WriteAt(GDI_INDEX_OFFSET, BytesOf(index_));
    // Stops at the first write that fails, so out_.error() still describes that one.
    for (size_t k = 0; written && k < blocks_.size(); ++k) {
        written = out_.WriteAt(index_.blockOffset[k], BytesOf(blocks_[k]));
    }
    if (!written) {
        return Fail(Failure::WriteFailed, out_.error());
    }
    TakeTitle(firstHeader_);
    stage_ = Stage::Done;
    return true;
}

// Offsets in the file may point forwards or backwards, so it can be checked only when all of it is
// there; it is mapped back for that.
bool JobStream::FinishSpooled() {
    auto file = out_.Map();
    if (!file) {
        return Fail(Failure::WriteFailed, out_.error());
    }
    if (auto problem = CheckWholeGdiFile(*file)) {
        return Fail(Failure::Damaged, "the spooled file: " + *problem);
    }
    GdiPageHeader header;
    // The result needs no test, since CheckWholeGdiFile has already loaded this same header.
    LoadPageHeader(*file, header);
    TakeTitle(header);
    stage_ = Stage::Done;
    return true;
}

} // namespace tsspooler
