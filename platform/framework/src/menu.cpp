// CMenu over the user stand-in's menus.
#include "fw_menu.h"

#include "temporary_objects.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

void AttachMenu(CMenu& menu, HMENU handle) {
    menu.m_hMenu = handle;
}
// Clears the handle without destroying it, so the wrapper's destructor leaves a menu owned
// elsewhere alone.
void ReleaseMenu(CMenu& menu) {
    menu.m_hMenu = nullptr;
}

} // namespace

CMenu::~CMenu() {
    DestroyMenu();
}

BOOL CMenu::Attach(HMENU menu) {
    // A held menu is not replaced, since its handle would be lost.
    if (menu == nullptr || m_hMenu != nullptr) {
        return FALSE;
    }
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (menu == nullptr) {
        return nullptr;
    }
    return fwdetail::Temporaries<CMenu, HMENU, &AttachMenu, &ReleaseMenu>::Get(menu);
}

BOOL CMenu::CreateMenu() {
    // The test runs before the creation, so a second call makes no menu that would lack an owner.
    return m_hMenu == nullptr && (m_hMenu = ::CreateMenu()) != nullptr;
}

BOOL CMenu::CreatePopupMenu() {
    return m_hMenu == nullptr && (m_hMenu = ::CreatePopupMenu()) != nullptr;
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    // Destroying a menu takes its submenus with it. Detach runs first, so the destructor finds
    // nothing left to destroy.
    return ::DestroyMenu(Detach());
}
