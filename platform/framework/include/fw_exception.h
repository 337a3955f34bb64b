// The framework's exceptions: what an archive or a file reports when it
// cannot go on. Only the framework and the programs' serialisation use them;
// the framework's own callers (open, save) catch them and show the standard
// message.
#pragma once

#include "wintypes.h"

class CException {
  public:
    virtual ~CException() = default;
};

class CFileException : public CException {
  public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        accessDenied,
        sharingViolation,
        endOfFile,
        diskFull
    };
    CFileException(int cause = none, LONG osError = 0) : m_cause(cause), m_lOsError(osError) {}
    int m_cause;
    LONG m_lOsError;
};

class CArchiveException : public CException {
  public:
    enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    int m_cause;
};

class CMemoryException : public CException {};
