// CDocument and its single-document template. A document knows its path,
// its modified flag and its views; open reads the file through an archive
// (a file that does not read is refused with the standard load-error text),
// save writes the whole file beside the old one and replaces it only when all
// was written.
#pragma once

#include <vector>

#include "fw_archive.h"
#include "fw_cmd_target.h"
#include "fw_string.h"
#include "fw_wnd.h"

class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
  public:
    ~CDocument() override;

    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR path) { m_strPathName = path; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title) { m_strTitle = title; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual BOOL OnSaveDocument(LPCSTR path);
    virtual void DeleteContents() {}
    // Asked before the frame closes: TRUE when it may close.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Saves to path, or asks for a name with the save dialog when path is
    // empty; FALSE when the save failed or was abandoned.
    virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
    // Saves to the document's own path when that file can be read and
    // written, else asks for a name.
    virtual BOOL DoFileSave();

  protected:
    CDocument() = default;
    CString m_strPathName;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
    CDocTemplate* m_pDocTemplate = nullptr;
    friend class CSingleDocTemplate;
};

class CDocTemplate : public CCmdTarget {
  public:
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    UINT GetResourceId() const { return m_nIDResource; }

  protected:
    UINT m_nIDResource = 0;
};

// One document, one frame, one view, all created by run-time class.
class CSingleDocTemplate : public CDocTemplate {
  public:
    CSingleDocTemplate(UINT id, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;
    // Creates document, frame and view; path nullptr gives a new document,
    // else the file is opened. nullptr (frame and document gone) on failure.
    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }
    void DocumentGone(CDocument* doc) {
        if (m_pOnlyDoc == doc) {
            m_pOnlyDoc = nullptr;
        }
    }

  private:
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CDocument* m_pOnlyDoc = nullptr;
};
