// ActiveX control hosting (ControlContainer.h): OLE on the user-interface thread, the control
// site, the event sink, and the window's side: CreateControl, InvokeHelper, moves and the end.
#include "ControlContainer.h"

#include "CWnd.h"

#include <vector>

namespace {

// OLE for the thread that first asks; stopped at the end of the program, on that thread.
struct OleSession {
    // S_FALSE, meaning OLE was already running on this thread, also passes SUCCEEDED and must be
    // paired with OleUninitialize just as S_OK is.
    HRESULT started = ::OleInitialize(nullptr);
    ~OleSession()
    {
        if (SUCCEEDED(started))
            ::OleUninitialize();
    }
};

BSTR AnsiToBstr(LPCSTR text)
{
    if (!text)
        return nullptr;
    const int length = lstrlenA(text);
    // The first call just measures. The length leaves out the terminator, so "abc" gives 3 and
    // SysAllocStringLen adds the closing null itself. Empty text gives 0 and an allocated empty
    // BSTR.
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    BSTR out = ::SysAllocStringLen(nullptr, UINT(wide));
    if (out && wide > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, length, out, wide);
    return out;
}

// A type outside this list becomes VT_EMPTY, so the tag does not promise data that was not set. A
// VT_BSTR result owns its string, and the caller must free it with VariantClear.
VARIANT ToVariant(const DispArg& arg)
{
    VARIANT v;
    ::VariantInit(&v);
    V_VT(&v) = arg.type;
    switch (arg.type) {
    case VT_I4: V_I4(&v) = LONG(arg.number); break;
    case VT_I8: V_I8(&v) = arg.number; break;
    case VT_I2: V_I2(&v) = SHORT(arg.number); break;
    case VT_BOOL: V_BOOL(&v) = arg.number ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: V_BSTR(&v) = AnsiToBstr(arg.text); break;
    case VT_BYREF | VT_VARIANT: V_VARIANTREF(&v) = nullptr; break;  // pointed at by Invoke
    default: V_VT(&v) = VT_EMPTY; break;
    }
    return v;
}

}  // namespace

BOOL AfxEnableControlContainer()
{
    // The static is built on the first call alone, so a failed start is remembered and later calls
    // return FALSE without another try.
    static OleSession session;
    return SUCCEEDED(session.started);
}

// --- The event sink -------------------------------------------------------------------

STDMETHODIMP COleEventSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // The control may ask for its own event interface, whose id ConnectEvents found; being a
    // dispinterface, it is served by the same IDispatch pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, m_events)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleEventSink::AddRef() { return ULONG(++m_references); }

STDMETHODIMP_(ULONG) COleEventSink::Release()
{
    const LONG left = --m_references;
    if (left == 0)
        delete this;
    return ULONG(left);
}

STDMETHODIMP COleEventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

// Looks up the owner's CWnd by handle for each event, then walks its table up to the entry with a
// null handler. The first entry matching both control id and event id runs; later duplicates are
// skipped. An event without a match still answers S_OK.
STDMETHODIMP COleEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (!m_site)
        return S_OK;
    CWnd* owner = CWnd::FromHandlePermanent(m_site->OwnerWindow());
    if (!owner)
        return S_OK;
    for (const ControlEventEntry* e = owner->GetControlEvents(); e && e->handler; ++e) {
        if (e->controlId != m_site->ControlId() || e->dispId != id)
            continue;
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        e->handler(owner, params ? params : &none);
        // The handler may end the control and with it this sink, so no member is touched after it
        // returns.
        break;
    }
    return S_OK;
}

// --- The site -------------------------------------------------------------------------

COleControlSite::COleControlSite(HWND owner, UINT id) : m_owner(owner), m_id(id) {}

// Each interface is a separate base with its own vtable, so the cast must name the right one.
// IUnknown has one fixed path, because COM compares IUnknown pointers to tell whether two
// interfaces belong to one object.
STDMETHODIMP COleControlSite::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        *out = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
        *out = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame))
        *out = static_cast<IOleInPlaceFrame*>(this);
    else if (IsEqualIID(iid, IID_IDispatch))
        *out = static_cast<IDispatch*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return ULONG(++m_references); }

// The count starts at 1 for the wrapper's hold, which Destroy gives up. It is a plain counter, not
// interlocked, and relies on the single user-interface thread.
STDMETHODIMP_(ULONG) COleControlSite::Release()
{
    const LONG left = --m_references;
    if (left == 0)
        delete this;
    return ULONG(left);
}

STDMETHODIMP COleControlSite::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_owner;
    return S_OK;
}

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    if (!frame || !document || !position || !clip)
        return E_POINTER;
    *frame = this;
    // The frame pointer handed out is a counted reference, which the control must release.
    AddRef();
    *document = nullptr;
    *position = m_rect;
    *clip = m_rect;
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = ::GetAncestor(m_owner, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT position)
{
    if (!position)
        return E_POINTER;
    SetRect(*position);
    return S_OK;
}

STDMETHODIMP COleControlSite::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

BOOL COleControlSite::CreateControl(REFCLSID classId, const RECT& rect, DWORD style)
{
    if (!AfxEnableControlContainer())
        return FALSE;
    m_rect = rect;
    if (FAILED(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&m_object))) ||
        !m_object)
        return FALSE;
    // The site goes in before activation, because the control asks it for window and frame during
    // DoVerb. Events are connected before that too, so those raised while activating can reach the
    // owner.
    m_object->SetClientSite(this);
    m_object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_dispatch));
    ConnectEvents();
    // Activation comes first, since a control normally makes its window there. A control that then
    // cannot name a live window, such as a windowless one, is refused.
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_owner, &m_rect)) ||
        FAILED(m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_inPlace))) || !m_inPlace ||
        FAILED(m_inPlace->GetWindow(&m_controlWindow)) || !::IsWindow(m_controlWindow)) {
        m_controlWindow = nullptr;
        ReleaseControl();
        return FALSE;
    }
    ::ShowWindow(m_controlWindow, (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

// The control names its default event interface through IProvideClassInfo2. One that does not
// stays usable but sends no events, and CreateControl is not told.
void COleControlSite::ConnectEvents()
{
    IProvideClassInfo2* info = nullptr;
    IConnectionPointContainer* container = nullptr;
    IID events = {};
    const bool known = SUCCEEDED(m_object->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&info))) &&
                       info && SUCCEEDED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events));
    if (info)
        info->Release();
    if (!known ||
        FAILED(m_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
        !container)
        return;
    if (SUCCEEDED(container->FindConnectionPoint(events, &m_eventPoint)) && m_eventPoint) {
        m_sink = new COleEventSink(this, events);
        // Cookie 0 marks a connection that was not made; ReleaseControl then skips Unadvise.
        if (FAILED(m_eventPoint->Advise(m_sink, &m_cookie)))
            m_cookie = 0;
    }
    container->Release();
}

// Events go first so that closing the control runs no handlers, then the in-place state, then the
// object itself. Each pointer is cleared once released, so a repeated call does nothing: after a
// failed CreateControl, Destroy runs this a second time.
void COleControlSite::ReleaseControl()
{
    if (m_eventPoint) {
        if (m_cookie)
            m_eventPoint->Unadvise(m_cookie);
        m_eventPoint->Release();
        m_eventPoint = nullptr;
    }
    if (m_sink) {
        m_sink->Detach();
        m_sink->Release();
        m_sink = nullptr;
    }
    if (m_inPlace) {
        m_inPlace->InPlaceDeactivate();
        m_inPlace->Release();
        m_inPlace = nullptr;
    }
    if (m_dispatch) {
        m_dispatch->Release();
        m_dispatch = nullptr;
    }
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        // Tells the control to drop its reference to the site, so that the site's count can reach
        // zero.
        m_object->SetClientSite(nullptr);
        m_object->Release();
        m_object = nullptr;
    }
}

void COleControlSite::Destroy()
{
    // Copied and cleared first, because deactivation normally destroys the window; the IsWindow
    // check then decides whether one is left.
    HWND window = m_controlWindow;
    m_controlWindow = nullptr;
    ReleaseControl();
    // A control that left its window behind: the window goes as well.
    if (window && ::IsWindow(window))
        ::DestroyWindow(window);
    Release();
}

void COleControlSite::SetRect(const RECT& rect)
{
    m_rect = rect;
    // During activation m_inPlace is still null: the rectangle is then just stored, and
    // GetWindowContext hands it out.
    if (m_inPlace)
        m_inPlace->SetObjectRects(&m_rect, &m_rect);
}

long COleControlSite::Invoke(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<DispArg> args)
{
    if (!m_dispatch)
        return 0;
    // The arguments go last first, as Invoke takes them.
    std::vector<VARIANT> values;
    values.reserve(args.size());
    // Arguments {a, b, c} become c, b, a. For a property put the caller gives the new value last,
    // which places it at index 0, where the named argument belongs.
    for (auto it = args.end(); it != args.begin();) values.push_back(ToVariant(*--it));
    // What the VARIANT* arguments point at: empty, and kept until the call has returned.
    std::vector<VARIANT> targets(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ::VariantInit(&targets[i]);
        if (V_VT(&values[i]) == (VT_BYREF | VT_VARIANT))
            V_VARIANTREF(&values[i]) = &targets[i];
    }
    // COM wants the value of a property put named DISPID_PROPERTYPUT. A put has no result, so no
    // result variant is passed.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params = {values.empty() ? nullptr : values.data(), put ? &named : nullptr, UINT(values.size()),
                         put ? 1u : 0u};
    VARIANT result;
    ::VariantInit(&result);
    const HRESULT hr = m_dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : &result,
                                          nullptr, nullptr);
    // VariantClear frees the strings made by ToVariant but does not follow VT_BYREF, so what the
    // control wrote into targets is cleared separately.
    for (VARIANT& v : values) ::VariantClear(&v);
    for (VARIANT& v : targets) ::VariantClear(&v);
    long out = 0;
    if (SUCCEEDED(hr) && resultType != VT_EMPTY && V_VT(&result) != VT_EMPTY) {
        VARIANT coerced;
        ::VariantInit(&coerced);
        // Types other than VT_BOOL are converted to VT_I4; a value that does not fit fails the
        // conversion and gives 0. VARIANT_TRUE comes back as 1 for VT_BOOL, but as -1 for VT_I4.
        const VARTYPE asked = resultType == VT_BOOL ? VARTYPE(VT_BOOL) : VARTYPE(VT_I4);
        if (SUCCEEDED(::VariantChangeType(&coerced, &result, 0, asked)))
            out = asked == VT_BOOL ? (V_BOOL(&coerced) ? TRUE : FALSE) : V_I4(&coerced);
        ::VariantClear(&coerced);
    }
    ::VariantClear(&result);
    return out;
}

// --- The window's side -----------------------------------------------------------------

BOOL CWnd::CreateControl(REFCLSID classId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd || m_pCtrlSite || !parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    auto* site = new COleControlSite(parent->m_hWnd, id);
    if (!site->CreateControl(classId, rect, style)) {
        // Destroy gives up the site's own reference, so site must not be touched afterwards.
        site->Destroy();
        return FALSE;
    }
    HWND window = site->ControlWindow();
    ::SetWindowLongPtrA(window, GWLP_ID, LONG_PTR(id));
    if (windowName)
        ::SetWindowTextA(window, windowName);
    if (!SubclassWindow(window)) {
        site->Destroy();
        return FALSE;
    }
    m_pCtrlSite = site;
    return TRUE;
}

long CWnd::InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<DispArg> args)
{
    return m_pCtrlSite ? m_pCtrlSite->Invoke(id, flags, resultType, args) : 0;
}

void CWnd::DestroyControlSite()
{
    COleControlSite* site = m_pCtrlSite;
    // Cleared before Destroy, since closing the control can send messages that lead back here; a
    // nested call then finds nothing to do.
    m_pCtrlSite = nullptr;
    if (site)
        site->Destroy();
}
