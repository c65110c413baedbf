// CObject and CRuntimeClass: the root of the layer's classes and the run-time class records
// by which windows of the control library recognise each other by name. Rests on nothing.
#pragma once
#include <windows.h>

class CObject;

// One record per class that declares it: the name other code compares, the base's record
// and, for classes with dynamic creation, a factory.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)               \
public:                                    \
    static const CRuntimeClass class##cls; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_RECORD(cls, base, schema, factory)                                         \
    const CRuntimeClass cls::class##cls = {#cls, int(sizeof(cls)), schema, factory, RUNTIME_CLASS(base)}; \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_RECORD(cls, base, 0xFFFF, nullptr)
#define IMPLEMENT_SERIAL(cls, base, schema) IMPLEMENT_RUNTIMECLASS_RECORD(cls, base, schema, nullptr)
#define IMPLEMENT_DYNCREATE(cls, base)               \
    CObject* cls::CreateObject() { return new cls; } \
    IMPLEMENT_RUNTIMECLASS_RECORD(cls, base, 0xFFFF, cls::CreateObject)
