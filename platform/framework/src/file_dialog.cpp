// CFileDialog: the platform's open and save dialogs with the framework's
// filter form and the parts of the chosen path.
#include <algorithm>
#include <cstring>

#include "fw_dialog.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

constexpr size_t kFileBuffer = 260;
constexpr size_t kTitleBuffer = 64;

} // namespace

// m_ofn holds raw pointers into m_file, m_fileTitle, m_filter and m_defaultExt, so these must not
// be resized or reassigned after construction.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : CDialog(0U, parent), m_bOpenFileDialog(openFileDialog),
      m_defaultExt(defaultExt != nullptr ? defaultExt : ""), m_file(kFileBuffer, '\0'),
      m_fileTitle(kTitleBuffer, '\0') {
    if (fileName != nullptr) {
        // Copies at most 259 characters; the buffer starts out zeroed, so the last byte still ends
        // the string.
        std::strncpy(m_file.data(), fileName, m_file.size() - 1);
    }
    if (filter != nullptr) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        m_filter = filter;
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        // This extra zero closes the list even when the text ends in one bar: "a|b|" becomes
        // "a\0b\0\0".
        m_filter.push_back('\0');
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFileTitle = m_fileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_fileTitle.size());
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    // Filters are counted from 1, so this preselects the first pair.
    m_ofn.nFilterIndex = m_filter.empty() ? 0 : 1;
    m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = OwnerWindow();
    // Cancelling and a dialog error both give FALSE, and so IDCANCEL.
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole name.
    return path.Mid(path.ReverseFind('\\') + 1);
}

// Splits at the last dot: "C:\d\a.b.txt" has the extension "txt", without the dot, and
// GetFileTitle gives "a.b".
CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
