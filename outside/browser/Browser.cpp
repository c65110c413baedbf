// webbrowser.dll: the stand-in HTML browser control, class {8856F961-340A-11D0-A96B-00C04FD705A2},
// registered over the system's own. It renders nothing and opens nothing: Navigate (104) keeps
// the address, shows it as text and raises BeforeNavigate2 (250) and DocumentComplete (259) of
// DWebBrowserEvents2; WM_CLOSE to its window raises WindowClosing (263), the page closing its
// own window. Every call is logged as the chat stand-ins log theirs (KOControlObject.h).
#include <exdisp.h>
#include <exdispid.h>

#include <set>
#include <string>
#include <vector>

#include "ControlServer.h"

namespace {

const CLSID kBrowserId = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};
// DIID_DWebBrowserEvents2 of MinGW's exdisp.h, spelt out so that no GUID library is needed.
const IID kBrowserEventsId = {0x34a715a0, 0x6587, 0x11d0, {0x92, 0x4a, 0x00, 0x20, 0xaf, 0xc7, 0xac, 0x4d}};

// Navigate (URL, Flags, TargetFrameName, PostData, Headers): the four optional arguments as
// VARIANT*, the form in which the control's type library takes them.
const DispSignature kBrowserCalls[] = {{104, false, "TVVVV", 0}, {0, false, nullptr, 0}};

// The browsers alive in this process, so that an event's return can tell whether its sink
// freed the control meanwhile (only the addresses are compared, nothing is read).
std::set<const void*>& LiveBrowsers()
{
    static std::set<const void*> live;
    return live;
}

VARIANT Ref(VARIANT* target)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
}

class BrowserControl : public KOControlObject {
public:
    BrowserControl() : KOControlObject("browser", kBrowserId, kBrowserCalls, kBrowserEventsId)
    {
        LiveBrowsers().insert(this);
    }
    ~BrowserControl() override { LiveBrowsers().erase(this); }

protected:
    void OnCall(DISPID id, const std::vector<DispValue>& args) override
    {
        if (id != 104)
            return;
        m_address = args[0].text;
        if (m_window)
            InvalidateRect(m_window, nullptr, TRUE);
        RaiseNavigation();
    }

    void Paint(HDC dc, const RECT& client) override
    {
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 2, 2, m_address.data(), int(m_address.size()));
    }

    bool OnWindowMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_CLOSE)
            return false;
        RaiseWindowClosing();  // `this` may be gone from here on
        return true;
    }

private:
    // 250 BeforeNavigate2 (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel), then
    // 259 DocumentComplete (pDisp, URL) unless a sink cancelled.
    void RaiseNavigation()
    {
        VARIANT url, empty[4];
        VariantInit(&url);
        V_VT(&url) = VT_BSTR;
        const std::wstring wide = Wide(m_address);
        V_BSTR(&url) = SysAllocStringLen(wide.data(), UINT(wide.size()));
        for (VARIANT& e : empty) VariantInit(&e);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT self;
        VariantInit(&self);
        V_VT(&self) = VT_DISPATCH;
        V_DISPATCH(&self) = static_cast<IDispatch*>(this);
        VARIANT cancelRef;
        VariantInit(&cancelRef);
        V_VT(&cancelRef) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&cancelRef) = &cancel;
        AddRef();  // kept across both events; released below
        std::vector<VARIANT> before = {
            cancelRef, Ref(&empty[3]), Ref(&empty[2]), Ref(&empty[1]), Ref(&empty[0]), Ref(&url), self};
        FireEvent(DISPID_BEFORENAVIGATE2, before);
        if (!cancel) {
            std::vector<VARIANT> complete = {Ref(&url), self};
            FireEvent(DISPID_DOCUMENTCOMPLETE, complete);
        }
        VariantClear(&url);
        Release();
    }

    // 263 WindowClosing (IsChildWindow, Cancel). No reference is held across the call: a sink
    // that frees the control inside it shows in the log line written after it.
    void RaiseWindowClosing()
    {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT child, cancelRef;
        VariantInit(&child);
        V_VT(&child) = VT_BOOL;
        V_BOOL(&child) = VARIANT_FALSE;
        VariantInit(&cancelRef);
        V_VT(&cancelRef) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&cancelRef) = &cancel;
        std::vector<VARIANT> args = {cancelRef, child};
        const void* me = this;
        FireEvent(DISPID_WINDOWCLOSING, args);
        const bool alive = LiveBrowsers().count(me) != 0;
        AppendControlLog(std::string("browser 263 returned") + (alive ? "" : " !freed inside the event"));
    }

    static std::wstring Wide(const std::string& text)
    {
        const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
        std::wstring out(size_t(size > 0 ? size : 0), L'\0');
        if (size > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), size);
        return out;
    }

    std::string m_address;
};

}  // namespace

const ControlClass g_controlClasses[] = {
    {&kBrowserId, "Stand-in web browser", [] { return static_cast<KOControlObject*>(new BrowserControl); }},
    {nullptr, nullptr, nullptr}};
