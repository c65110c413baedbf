// A registry corner of the test's own (HKCU\Software\ZurizTests\env-<pid>) that stands for
// the service's key, with an application object whose profile lies under it; deleted at the end.
#pragma once
#include <windows.h>

#include <string>

#include "CWinApp.h"
#include "ClientEnv.h"

class EnvRegistry {
public:
    EnvRegistry() : m_app("Zuriz")
    {
        m_key = "ZurizTests\\env-" + std::to_string(::GetCurrentProcessId());
        m_app.SetRegistryKey(m_key.c_str());
        SetClientRegistryBase(Base().c_str());
    }
    ~EnvRegistry()
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, Base().c_str());
        SetClientRegistryBase("Software\\Orvandelle\\Game");
    }
    std::string Base() const { return "Software\\" + m_key; }
    // Path under <base>\<sub>.
    void SetPath(const char* sub, const std::string& value) const
    {
        HKEY key = nullptr;
        const std::string name = Base() + "\\" + sub;
        ::RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        ::RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
        ::RegCloseKey(key);
    }
    CWinApp& App() { return m_app; }

private:
    CWinApp m_app;
    std::string m_key;
};
