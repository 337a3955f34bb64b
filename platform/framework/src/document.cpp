/*
 * Keeps a document's list of views and runs its cycle of new, open, save and close. AddView,
 * RemoveView and the destructor keep the list and the views' back pointers in step. Loading and
 * saving both pass an archive to Serialize, and success clears the modified flag. On closing,
 * SaveModified may lead through DoFileSave and DoSave to OnSaveDocument, and a FALSE from there
 * keeps the frame open.
 */
#include <algorithm>

#include "commdlg.h"
#include "fw_app.h"
#include "fw_doc.h"
#include "fw_texts.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
    // Views may outlive the document, so their back pointers are cleared rather than left
    // dangling.
    for (CView* view : m_views) {
        view->m_pDocument = nullptr;
    }
}

void CDocument::AddView(CView* view) {
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // The list is walked in place, so OnUpdate must not add or remove views. A null sender leaves
    // no view out.
    for (CView* view : m_views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, hintObject);
        }
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox(fwtext::kOpenFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Comes after the file has opened, so a failed open leaves the present contents alone.
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
    } catch (const CException&) {
        // Drops whatever part was read before the exception.
        DeleteContents();
        AfxMessageBox(fwtext::kLoadFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
    const BOOL saved = CFile::SaveReplacing(path, [this](CFile& file) {
        // The archive ends with the lambda, before SaveReplacing flushes and closes the file.
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
    });
    if (!saved) {
        AfxMessageBox(fwtext::kSaveFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// TRUE means the caller may go on: nothing was modified, the save worked, or the user chose No.
// Cancel and a failed save give FALSE.
BOOL CDocument::SaveModified() {
    if (!IsModified()) {
        return TRUE;
    }
    switch (AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return SaveModified();
}

// A null or empty path brings up the save dialog. With replace FALSE the document keeps its old
// path name.
BOOL CDocument::DoSave(LPCSTR path, BOOL replace) {
    CString name = path != nullptr ? CString(path) : CString();
    if (name.IsEmpty()) {
        char buffer[MAX_PATH] = {};
        lstrcpynA(buffer, m_strPathName, sizeof buffer);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        if (!GetSaveFileNameA(&ofn)) {
            return FALSE;
        }
        name = buffer;
    }
    if (!OnSaveDocument(name)) {
        return FALSE;
    }
    if (replace) {
        SetPathName(name);
    }
    return TRUE;
}

// Asks for a name when the document has none, or when its file is missing, read-only or a
// directory.
BOOL CDocument::DoFileSave() {
    const DWORD attributes = GetFileAttributesA(m_strPathName);
    const bool usable = !m_strPathName.IsEmpty() && attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    return DoSave(usable ? static_cast<const char*>(m_strPathName) : nullptr);
}
