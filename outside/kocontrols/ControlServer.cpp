// The stand-in control servers' common part (ControlServer.h).
#include "ControlServer.h"

#include <string>

namespace {

class ControlFactory : public IClassFactory {
public:
    explicit ControlFactory(const ControlClass& kind) : m_kind(kind) {}
    virtual ~ControlFactory() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_references)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        KOControlObject* control = m_kind.create();
        const HRESULT result = control->QueryInterface(iid, out);
        control->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_liveObjects);
        else
            InterlockedDecrement(&g_liveObjects);
        return S_OK;
    }

private:
    LONG m_references = 1;
    const ControlClass& m_kind;
};

std::string ClassKey(const CLSID& id)
{
    wchar_t wide[64];
    StringFromGUID2(id, wide, 64);
    char text[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return std::string("CLSID\\") + text;
}

bool WriteValue(const std::string& key, const char* name, const std::string& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG rc =
        RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID id, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const ControlClass* c = g_controlClasses; c->id; ++c) {
        if (!IsEqualCLSID(id, *c->id))
            continue;
        auto* factory = new ControlFactory(*c);
        const HRESULT result = factory->QueryInterface(iid, out);
        factory->Release();
        return result;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return g_liveObjects == 0 ? S_OK : S_FALSE; }

// Under HKEY_CLASSES_ROOT: Wine does not find a class registered under the user's classes.
STDAPI DllRegisterServer()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(g_module, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return SELFREG_E_CLASS;
    for (const ControlClass* c = g_controlClasses; c->id; ++c) {
        const std::string key = ClassKey(*c->id);
        if (!WriteValue(key, nullptr, c->name) || !WriteValue(key + "\\InprocServer32", nullptr, path) ||
            !WriteValue(key + "\\InprocServer32", "ThreadingModel", "Apartment") ||
            !WriteValue(key + "\\Control", nullptr, ""))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

STDAPI DllUnregisterServer()
{
    for (const ControlClass* c = g_controlClasses; c->id; ++c)
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(*c->id).c_str());
    return S_OK;
}
