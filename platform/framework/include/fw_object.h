// CObject and its run-time classes: the class of an object by name, schema
// and base, and dynamic creation of a class found by its name (what the
// archive does when it reads an object).
#pragma once

#include "wintypes.h"

// Gives classes derived from the common base a static descriptor that can be reached from an
// object, from the class itself or by name. The DECLARE macros put the descriptor and a virtual
// getter into a class; the matching IMPLEMENT macros define them and register the descriptor
// through a static object. Each descriptor points to that of its base, which forms the inheritance
// chain. The three macro pairs differ in whether a factory function and a schema number are
// supplied.
class CArchive;
class CObject;

// The macros fill this by position, so the order of the fields must match the initialiser in
// TS_IMPLEMENT_CLASS.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: the class cannot be serialised
    // Null for classes implemented with IMPLEMENT_DYNAMIC, which have no factory.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name, or nullptr.
    static const CRuntimeClass* FromName(const char* name);
};

// Registers a class for lookup by name; one static object per class.
struct CClassRegistration {
    // Runs during static initialisation of the source file that holds the IMPLEMENT macro.
    explicit CClassRegistration(const CRuntimeClass* cls);
};

class CObject {
  public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;

  protected:
    CObject() = default;
};

// Pastes the name into the member's name, so RUNTIME_CLASS(CView) is &CView::classCView; a
// qualified name would not paste.
#define RUNTIME_CLASS(name) (&name::class##name)

// Leaves the access at public, so members that follow need their own specifier if they are to be
// protected or private.
#define DECLARE_DYNAMIC(name)                                                                      \
  public:                                                                                          \
    static const CRuntimeClass class##name;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name)                                                                    \
    DECLARE_DYNAMIC(name)                                                                          \
    static CObject* CreateObject();

#define DECLARE_SERIAL(name) DECLARE_DYNCREATE(name)

// Use it once per class, in a source file where the class is complete, since it defines a static
// member and takes sizeof. The base needs a descriptor of its own. Only the base's address is
// stored, so the order in which source files are initialised does not matter to that link.
#define TS_IMPLEMENT_CLASS(name, base, schema, create)                                             \
    const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), schema,        \
                                             create, RUNTIME_CLASS(base)};                         \
    static const CClassRegistration tsRegistration_##name(&name::class##name);                     \
    const CRuntimeClass* name::GetRuntimeClass() const {                                           \
        return &name::class##name;                                                                 \
    }

#define IMPLEMENT_DYNAMIC(name, base) TS_IMPLEMENT_CLASS(name, base, 0xFFFF, nullptr)
// The class must be concrete and have a default constructor, because the factory calls new without
// arguments. The schema stays 0xFFFF, so objects can be created by class but not serialised.
#define IMPLEMENT_DYNCREATE(name, base)                                                            \
    CObject* name::CreateObject() {                                                                \
        return new name;                                                                           \
    }                                                                                              \
    TS_IMPLEMENT_CLASS(name, base, 0xFFFF, name::CreateObject)
#define IMPLEMENT_SERIAL(name, base, schema)                                                       \
    CObject* name::CreateObject() {                                                                \
        return new name;                                                                           \
    }                                                                                              \
    TS_IMPLEMENT_CLASS(name, base, schema, name::CreateObject)
