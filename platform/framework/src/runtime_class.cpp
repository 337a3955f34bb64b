/*
 * Keeps a table from class name to runtime class record and answers questions of kinship by
 * following the base class links. Static registration objects fill the table, and FromName reads
 * it.
 */
#include <cstring>
#include <map>
#include <string>

#include "fw_archive.h"
#include "fw_object.h"

namespace {

// Classes by name; filled by the static registrations before main.
std::map<std::string, const CRuntimeClass*>& Registry() {
    // Built on first use, so registrations in other source files work whatever order their static
    // objects are constructed in.
    static std::map<std::string, const CRuntimeClass*> classes;
    return classes;
}

} // namespace

// The schema 0xFFFF marks a class as not serializable, as IsSerializable tests; the null base ends
// the walk in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};
static const CClassRegistration tsRegistration_CObject(&CObject::classCObject);

CClassRegistration::CClassRegistration(const CRuntimeClass* cls) {
    // A later class of the same name replaces the earlier entry.
    Registry()[cls->m_lpszClassName] = cls;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base) {
            return TRUE;
        }
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    auto& classes = Registry();
    auto it = classes.find(name ? name : "");
    return it == classes.end() ? nullptr : it->second;
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
