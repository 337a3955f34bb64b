// Reads a job stream as it arrives and lays the job file down in a temporary
// file: a spooled job's GDI file byte for byte, a direct job's one-page files
// merged into one multi-page GDI file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gdi_file.h"
#include "temp_file.h"

namespace tsspooler {

class JobStream {
  public:
    enum class Failure { None, Damaged, WriteFailed };

    explicit JobStream(TempFile& out) : out_(out) {}

    // The next bytes of the stream; false once the job has failed.
    bool Feed(std::span<const std::byte> bytes);

    // The end of the stream: completes and checks the job file. False when
    // the job has failed (see failure() and error()).
    bool Finish();

    Failure failure() const { return failure_; }
    const std::string& error() const { return error_; }

    // The document title: the job header's document name, or (without a job
    // header, or when it is empty) the first page header's; control
    // characters become blanks.
    // Valid after a successful Finish.
    const std::string& title() const { return title_; }

  private:
    enum class Stage { Start, JobHeader, PageHead, PageData, Spooled, Done, Failed };

    bool Fail(Failure kind, std::string message);
    // Moves bytes into pending_ until it holds want bytes; true when it does.
    bool Collect(std::span<const std::byte>& bytes, size_t want);
    bool StartPage();
    bool FinishDirect();
    bool FinishSpooled();
    void TakeTitle(const GdiPageHeader& firstPage);

    TempFile& out_;
    Stage stage_ = Stage::Start;
    Failure failure_ = Failure::None;
    std::string error_;
    std::string title_;

    std::vector<std::byte> pending_; // a record being collected
    bool haveJobHeader_ = false;
    GdiJobHeader jobHeader_{};
    uint64_t spooledSize_ = 0;

    // Direct job: the merged file's records and where the next bytes go.
    GdiPageHeader firstHeader_{};
    GdiPageIndex index_{};
    std::vector<GdiPageDirBlock> blocks_;
    uint32_t pages_ = 0;
    uint64_t cursor_ = GDI_FIRST_PAGE_DATA_OFFSET; // end of the merged file so far
    uint32_t dataLeft_ = 0;                        // bytes of the current page still to come
};

} // namespace tsspooler
