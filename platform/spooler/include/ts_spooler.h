// The port monitor of the port "GDI1:": takes a job's byte stream as the
// driver writes it with EngWritePrinter and turns it into a job file for the
// printer library.
//
// The stream is an optional 468-byte job header ("GDIJ"), then either the
// one-page GDI files of a direct job or the whole GDI file of a spooled job
// (a stream without a job header is a spooled job). On Close the writer
// stores one GDI file "GDI%X.TMP" in the library's spool directory ([Spooler]
// SpoolDir of NQGDI.INI in the system directory), records the document title
// in NQGDI.INI [JobDescriptions] under that file name, and calls the
// library's PortMonitorSpoolAJob(number, 3).
//
// The number in the file name is the port monitor's own: a 16-bit counter
// kept in the root's "spooler" state folder, skipping names that exist in
// the spool directory. The library gives the job its queue number itself.
//
// The job file appears only when the stream was complete and checked: the
// bytes go to a temporary file in the spool directory that is renamed at the
// end, and a damaged or cut-off stream leaves nothing behind.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "wintypes.h"

namespace tsspooler {

// The job source the port monitor passes: a GDI-file job.
inline constexpr WORD kJobSourceGdiFile = 3;

// The call of PortMonitorSpoolAJob(fileNumber, jobSource): the library's
// answer (its job number, 0 when it did not take the job in), or nullopt when
// the library could not be loaded or has no such export.
using SpoolAJobCall = std::function<std::optional<DWORD>(WORD fileNumber, WORD jobSource)>;

// Replaces the call for this process (tests); an empty call restores the
// default, which loads NQTSLIB.DLL from the system directory for each job
// and binds the export by name.
void SetSpoolAJobCall(SpoolAJobCall call);

enum class JobStatus {
    Stored,             // stored, titled and announced
    Damaged,            // the stream is cut off or its records do not hold together
    SpoolDirUnusable,   // SpoolDir names no directory inside the root
    WriteFailed,        // the spool directory could not be written
    LibraryUnavailable, // stored, but the library could not be loaded
    NotTakenIn,         // stored, but the library answered 0
    AlreadyClosed,      // Close called twice
    Held,               // stored and titled, not announced (the driver's UI refused it)
};

struct JobResult {
    JobStatus status = JobStatus::Damaged;
    std::string message;     // what went wrong, empty when stored
    std::string fileName;    // "GDI1A.TMP" whenever a job file was stored
    std::string windowsPath; // the spool directory, '\', fileName
    WORD fileNumber = 0;     // the number in fileName
    DWORD jobId = 0;         // what PortMonitorSpoolAJob returned
    bool ok() const { return status == JobStatus::Stored; }
};

class JobWriter {
  public:
    // Reads the spool directory and opens the temporary file; a failure is
    // kept and reported by Write (false) and Close.
    JobWriter();
    // A job that was never closed is dropped with its temporary file.
    ~JobWriter();
    JobWriter(const JobWriter&) = delete;
    JobWriter& operator=(const JobWriter&) = delete;

    // Whether the spool directory took the job: false when Write and Close
    // will fail for it.
    bool Ready() const;

    // Takes the next bytes of the stream, in whatever pieces they come.
    // False once the stream is known to be damaged or cannot be written; the
    // rest of the job is then refused.
    bool Write(std::span<const std::byte> bytes);

    // Ends the stream: checks it, stores the job file and announces it.
    JobResult Close();
    // Ends the stream as Close does but keeps the stored job from the
    // library: a job the printer cannot print is held, neither sent nor lost.
    JobResult Hold();

  private:
    JobResult Finish(bool announce);
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tsspooler
