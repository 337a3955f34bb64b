// The rule for a job file name that comes from outside (a notice, the queue
// file): a plain name of the spool directory, ended within its 14-byte field,
// without separators, drive or dot names. Only such a name ever opens or
// deletes a file.
#pragma once

#include <string>

#include "job_record.h"

namespace tsncp {

// The name of the record's fileName field, or empty when it is not plain.
std::string PlainJobFileName(const JobRecord& record);
// The job file's path: spoolDir, "\" and the plain name; empty when not plain.
std::string JobFilePath(const std::string& spoolDir, const JobRecord& record);

} // namespace tsncp
