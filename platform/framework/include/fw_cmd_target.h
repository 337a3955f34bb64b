// CCmdTarget and message maps: a class lists the commands it handles, the
// update handlers that enable them, and the window messages it answers; a
// lookup walks the class's map and then its bases' maps. CCmdUI carries one
// command's enabled state to whatever shows it (a toolbar button).
#pragma once

#include "fw_object.h"
#include "winuser.h"

class CCmdTarget;
class CCmdUI;

// Notification codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // a window message, or 0 for a command entry
    UINT nID;      // the command id of a command or update entry
    void (CCmdTarget::*command)();
    void (CCmdTarget::*update)(CCmdUI*);
    LRESULT (CCmdTarget::*message)(WPARAM, LPARAM);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
  protected:                                                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define ON_COMMAND(id, fn)                                                                         \
    {0, static_cast<UINT>(id), static_cast<void (CCmdTarget::*)()>(&ThisClass::fn), nullptr,       \
     nullptr},
#define ON_UPDATE_COMMAND_UI(id, fn)                                                               \
    {0, static_cast<UINT>(id), nullptr,                                                            \
     static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::fn), nullptr},
#define ON_MESSAGE(msg, fn)                                                                        \
    {static_cast<UINT>(msg), 0, nullptr, nullptr,                                                  \
     static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::fn)},
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, nullptr, nullptr, nullptr }                                                            \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries};                     \
    return &map;                                                                                   \
    }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    CCmdTarget() = default;
    // Runs the handler of a command (CN_COMMAND) or its update handler
    // (CN_UPDATE_COMMAND_UI, with ui); TRUE when this target handled it. A
    // command that has a handler and no update handler is enabled.
    virtual BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui);
    // The handler of a window message in this object's maps, or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of map, then of its bases' maps, that pred accepts, or
    // nullptr.
    template <typename Pred>
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, Pred pred) {
        for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* e = map->lpEntries;
                 e->command != nullptr || e->update != nullptr || e->message != nullptr; ++e) {
                if (pred(*e)) {
                    return e;
                }
            }
        }
        return nullptr;
    }
};

// One command's user-interface state, asked of the targets by DoUpdate.
class CCmdUI {
  public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnableChanged = FALSE;

    virtual void Enable(BOOL on = TRUE) {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    // Asks target; a command nobody handles is disabled when disableIfNoHandler.
    void DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
};
