// What the sound tests share: RIFF wave files built from a small description, and a main
// window of the test's application object while the scope lives (the sound objects play
// only with one).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ClassLib.h"
#include "TempFolder.h"

namespace soundtest {

struct WaveSpec {
    uint32_t fmtBytes = 16;     // the "fmt " chunk's size (16, 18, or a short 12)
    uint16_t tag = 1;           // 1 PCM, 2 a compressed format
    uint32_t dataBytes = 64;    // the PCM bytes really present
    uint32_t declaredData = 0;  // the data chunk's size as written; 0: dataBytes
    const char* form = "WAVE";
    size_t keep = 0;  // the file cut to this many bytes; 0: whole
};

inline void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}
inline void PutU16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

// Mono 16-bit PCM at 8000 Hz.
inline std::string WaveFile(const WaveSpec& spec)
{
    std::string fmt;
    PutU16(fmt, spec.tag);
    PutU16(fmt, 1);
    PutU32(fmt, 8000);
    PutU32(fmt, 16000);
    PutU16(fmt, 2);
    PutU16(fmt, 16);
    fmt.resize(spec.fmtBytes, '\0');  // 18: the extra-size word 0; 12: cut short
    std::string body = spec.form;
    body += "fmt ";
    PutU32(body, spec.fmtBytes);
    body += fmt;
    body += "data";
    PutU32(body, spec.declaredData ? spec.declaredData : spec.dataBytes);
    for (uint32_t i = 0; i < spec.dataBytes; ++i) body.push_back(char(i * 7));
    std::string file = "RIFF";
    PutU32(file, uint32_t(body.size()));
    file += body;
    if (spec.keep && spec.keep < file.size())
        file.resize(spec.keep);
    return file;
}

// The wave file written as name into folder; its path.
inline std::string WriteWave(const TempFolder& folder, const std::string& name, const WaveSpec& spec = {})
{
    const std::string path = folder / name;
    WriteFileText(path, WaveFile(spec));
    return path;
}

// A hidden top-level window as the main window of an application object of the test.
class MainWindowScope {
public:
    MainWindowScope()
    {
        if (!AfxGetApp())
            app_ = std::make_unique<CWinApp>("sound_tests");
        hwnd_ = ::CreateWindowExA(0, "STATIC", "sound main", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
        wnd_.Attach(hwnd_);
        AfxGetApp()->m_pMainWnd = &wnd_;
    }
    ~MainWindowScope()
    {
        AfxGetApp()->m_pMainWnd = nullptr;
        wnd_.Detach();
        ::DestroyWindow(hwnd_);
    }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;
    HWND Handle() const { return hwnd_; }

private:
    std::unique_ptr<CWinApp> app_;
    HWND hwnd_ = nullptr;
    CWnd wnd_;
};

}  // namespace soundtest
