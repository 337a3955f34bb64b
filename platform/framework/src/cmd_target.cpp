/*
 * Routes commands to handlers found in message maps. OnCmdMsg serves two codes: CN_COMMAND runs
 * the handler, and CN_UPDATE_COMMAND_UI lets the target set the state of a menu item or button.
 * CCmdUI::DoUpdate starts the second route and can disable the item when nobody answers.
 */
#include "fw_cmd_target.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr, nullptr, nullptr}};
    // The null base ends the chain of maps here; the zeroed entry ends the list.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
    const AFX_MSGMAP* map = GetMessageMap();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui == nullptr) {
            return FALSE;
        }
        if (const auto* e = FindEntry(map, [id](const AFX_MSGMAP_ENTRY& x) {
                return x.nMessage == 0 && x.nID == id && x.update != nullptr;
            })) {
            (this->*(e->update))(ui);
            return TRUE;
        }
        // A command that has a handler but no update handler counts as available; without this
        // answer DoUpdate could disable it.
        if (FindEntry(map, [id](const AFX_MSGMAP_ENTRY& x) {
                return x.nMessage == 0 && x.nID == id && x.command != nullptr;
            })) {
            ui->Enable(TRUE);
            return TRUE;
        }
        return FALSE;
    }
    if (code != CN_COMMAND) {
        return FALSE;
    }
    if (const auto* e = FindEntry(map, [id](const AFX_MSGMAP_ENTRY& x) {
            return x.nMessage == 0 && x.nID == id && x.command != nullptr;
        })) {
        (this->*(e->command))();
        return TRUE;
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    return FindEntry(GetMessageMap(), [message](const AFX_MSGMAP_ENTRY& x) {
        return x.nMessage == message && x.message != nullptr;
    });
}

void CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    m_bEnableChanged = FALSE;
    const BOOL handled = target != nullptr && target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    // The flag was cleared before routing, so if it is set now the state was decided on the way
    // and stays, even when the target returned FALSE.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        Enable(FALSE);
    }
}
