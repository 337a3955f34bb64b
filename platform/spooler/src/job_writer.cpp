/*
 * Carries one job from its raw stream into the spool directory and on to the printer library. The
 * constructor finds the directory, opens a temporary file there and puts a JobStream over it; a
 * failure on the way is kept and reported when the job is ended. Write feeds the stream, and Close
 * and Hold both end the job through one private step, differing only in whether the library is
 * called.
 */
#include <optional>

#include "job_stream.h"
#include "library_call.h"
#include "spool_place.h"
#include "temp_file.h"
#include "ts_spooler.h"

namespace tsspooler {

// The stream holds a reference to the file, so it is declared after it: members are destroyed in
// reverse order, and the stream goes first.
struct JobWriter::State {
    std::optional<SpoolDir> dir;
    std::optional<TempFile> file;
    std::optional<JobStream> stream;
    std::string setupError;
    JobStatus setupStatus = JobStatus::Stored;
    bool closed = false;
};

JobWriter::JobWriter() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.dir = FindSpoolDir(s.setupError);
    if (!s.dir) {
        s.setupStatus = JobStatus::SpoolDirUnusable;
        return;
    }
    s.file.emplace(s.dir->hostPath);
    if (!s.file->ok()) {
        s.setupStatus = JobStatus::WriteFailed;
        s.setupError = s.file->error();
        return;
    }
    // Set up last, so until the job is ended a stream exists exactly when every earlier step
    // succeeded. Ready and Write rely on this.
    s.stream.emplace(*s.file);
}

JobWriter::~JobWriter() = default;

bool JobWriter::Ready() const {
    return state_->stream.has_value();
}

bool JobWriter::Write(std::span<const std::byte> bytes) {
    State& s = *state_;
    return !s.closed && s.stream && s.stream->Feed(bytes);
}

JobResult JobWriter::Close() {
    return Finish(true);
}

JobResult JobWriter::Hold() {
    return Finish(false);
}

JobResult JobWriter::Finish(bool announce) {
    State& s = *state_;
    JobResult result;
    if (s.closed) {
        result.status = JobStatus::AlreadyClosed;
        result.message = "the job was closed already";
        return result;
    }
    // Set before anything can fail, so a second Close or Hold reports AlreadyClosed and the job is
    // published at most once.
    s.closed = true;
    if (!s.stream) {
        result.status = s.setupStatus;
        result.message = s.setupError;
        return result;
    }
    if (!s.stream->Finish()) {
        result.status = s.stream->failure() == JobStream::Failure::WriteFailed
                            ? JobStatus::WriteFailed
                            : JobStatus::Damaged;
        result.message = s.stream->error();
        s.stream.reset();
        s.file.reset(); // removes the temporary file
        return result;
    }
    std::string error;
    // Must come before the file is reset, as that removes the temporary file.
    auto published = PublishJobFile(*s.file, *s.dir, error);
    // title() returns a reference into the stream, so the text is copied before the stream goes.
    const std::string title = s.stream->title();
    s.stream.reset();
    s.file.reset();
    if (!published) {
        result.status = JobStatus::WriteFailed;
        result.message = error;
        return result;
    }
    result.fileName = published->fileName;
    result.windowsPath = published->windowsPath;
    result.fileNumber = published->number;
    // The library reads the title when it takes the job in, so it goes first.
    const bool titled = RecordTitle(published->fileName, title);
    if (!announce) {
        result.status = JobStatus::Held;
        result.message = result.windowsPath + " is held";
        return result;
    }
    const std::optional<DWORD> answer =
        CallPortMonitorSpoolAJob(published->number, kJobSourceGdiFile);
    // No answer means that the library was not loaded, 0 that it refused the job, and any other
    // value is the job's id.
    if (!answer) {
        result.status = JobStatus::LibraryUnavailable;
        result.message = "the printer library could not be loaded; " + result.windowsPath +
                         " stays in the spool directory";
    } else if (*answer == 0) {
        result.status = JobStatus::NotTakenIn;
        result.jobId = 0;
        result.message = "the printer library did not take in " + result.windowsPath;
    } else {
        result.status = JobStatus::Stored;
        result.jobId = *answer;
    }
    // A lost title leaves the status as it is; the note is added behind any message already there.
    if (!titled) {
        result.message += (result.message.empty() ? "" : "; ") +
                          std::string("the title could not be recorded in [JobDescriptions]");
    }
    return result;
}

} // namespace tsspooler
