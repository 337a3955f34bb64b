// CEvent: a kernel event as an object; the handle closes with the object.
#pragma once

#include "winkernel.h"

class CEvent {
  public:
    // GetLastError() right after construction tells ERROR_ALREADY_EXISTS for
    // a name that another holder created.
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr)
        : m_hObject(CreateEventA(nullptr, manualReset, initiallyOwn, name)) {}
    ~CEvent() {
        if (m_hObject != nullptr) {
            CloseHandle(m_hObject);
        }
    }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL Lock(DWORD timeout = INFINITE) {
        return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
    }
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject;
};
