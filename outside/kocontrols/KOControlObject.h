// The stand-in controls' common object: an in-place ActiveX control with a window of its own,
// a dispatch interface checked against a table of signatures (every call appended to the log
// named by ZURIZ_CONTROL_LOG) and one connection point for its events.
// Thread: the apartment that created it (the host's user-interface thread).
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

// Argument kinds of a signature: L long (VT_I4), S short (VT_I2), B BOOL (VT_BOOL), T text
// (VT_BSTR), P pointer, M pointer to a block whose size is the next (long) argument, V an
// optional VARIANT* (VT_BYREF | VT_VARIANT; logged with the type it points at). A
// pointer travels as VT_I4 on 32-bit Windows and as VT_I8 on 64-bit Windows, where a long
// would cut the address.
struct DispSignature {
    DISPID id;
    bool put;          // a property put, else a method call
    const char* args;  // one kind letter per argument, in the caller's order
    char result;       // 'B' BOOL (TRUE), 'L' long (1), 0 none
};

// One argument as the control's own code sees it, in the caller's order.
struct DispValue {
    char kind;
    LONGLONG number = 0;  // L, S, B (TRUE/FALSE), P, M
    std::string text;     // T, in the ANSI code page
    bool nullText = false;
    std::string block;  // M: the bytes read through the pointer
};

class KOControlObject;

// The control's one connection point; it lives inside the control and shares its count.
class KOEventPoint : public IConnectionPoint {
public:
    KOEventPoint(KOControlObject* owner, REFIID events) : m_owner(owner), m_eventsIid(events) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // args last first, as Invoke takes them.
    void Fire(DISPID id, std::vector<VARIANT>& args);
    void ReleaseAll();
    const IID& EventsIid() const { return m_eventsIid; }

private:
    KOControlObject* m_owner;
    IID m_eventsIid;
    std::vector<IDispatch*> m_sinks;  // index + 1 is the cookie; released entries are null
};

class KOControlObject : public IOleObject,
                        public IOleInPlaceObject,
                        public IDispatch,
                        public IConnectionPointContainer,
                        public IProvideClassInfo2 {
public:
    // events: the dispatch interface of the control's events (default: the chat controls').
    KOControlObject(const char* logName, REFCLSID classId, const DispSignature* table, REFIID events = kEventsIid);
    virtual ~KOControlObject();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argError) override;
    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    static const IID kEventsIid;

protected:
    // A call that passed the signature check; the log line is written already.
    virtual void OnCall(DISPID id, const std::vector<DispValue>& args) = 0;
    virtual void Paint(HDC dc, const RECT& client) = 0;
    // Fires an event with long arguments (in the caller's order) to every advised sink.
    void FireEvent(DISPID id, const std::vector<LONG>& args);
    // The same with arguments of any type, last first as Invoke takes them.
    void FireEvent(DISPID id, std::vector<VARIANT>& args) { m_events.Fire(id, args); }
    // A message of the control's window before the common handling; true when handled. The
    // object may be gone when it returns (a sink that freed the control in an event).
    virtual bool OnWindowMessage(HWND, UINT, WPARAM, LPARAM) { return false; }
    const char* LogName() const { return m_logName; }
    HWND m_window = nullptr;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT CheckAndRead(const DispSignature& signature, DISPPARAMS* params, std::vector<DispValue>& out,
                         UINT* argError, std::string& line);

    LONG m_references = 1;
    const char* m_logName;
    CLSID m_classId;
    const DispSignature* m_table;
    IOleClientSite* m_site = nullptr;
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    KOEventPoint m_events;
};

// Appends one line to the file that ZURIZ_CONTROL_LOG names (nothing without it).
void AppendControlLog(const std::string& line);
// The module's object count, for DllCanUnloadNow.
extern LONG g_liveObjects;
extern HINSTANCE g_module;
