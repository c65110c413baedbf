// The stand-in controls' common object (KOControlObject.h): in-place activation, the checked
// dispatch interface with its log, and the event connection point.
#include "KOControlObject.h"

#include <cstdio>
#include <cstring>

#include "TextUtils.h"

// Raised in the control's constructor and lowered as the last step of its destructor, with
// interlocked calls, so it stays above zero until a dying control has finished its clean-up.
LONG g_liveObjects = 0;
HINSTANCE g_module = nullptr;

// {6F1C2B1E-7D3A-4C55-9B1E-2A0D5C7E3F10}: the events of every stand-in control.
const IID KOControlObject::kEventsIid = {0x6f1c2b1e, 0x7d3a, 0x4c55, {0x9b, 0x1e, 0x2a, 0x0d, 0x5c, 0x7e, 0x3f, 0x10}};

namespace {

constexpr VARTYPE kPointerType = sizeof(void*) == 8 ? VT_I8 : VT_I4;
constexpr LONGLONG kLargestBlock = 4096;  // the largest block a control reads through a pointer
const char kWindowClass[] = "KOControlWindow";

// Opens and closes the file for each line, so no handle is held between calls, and the sharing
// flags let other writers keep it open. Every failure is silent: logging never changes what a
// control call returns.
void AppendRaw(const std::string& line)
{
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("ZURIZ_CONTROL_LOG", path, sizeof path);
    // The call returns 0 when the variable is unset or empty, and the needed size when the path
    // does not fit, so both ends must be tested before the buffer is used.
    if (length == 0 || length >= sizeof path)
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // Text and line end go out in a single write, so that another writer's line cannot land
    // between them.
    const std::string whole = line + "\n";
    DWORD written = 0;
    WriteFile(file, whole.data(), DWORD(whole.size()), &written, nullptr);
    CloseHandle(file);
}

// TRUE when every byte of the range lies in committed, readable memory.
bool Readable(const void* start, size_t size)
{
    const char* at = static_cast<const char*>(start);
    const char* const end = at + size;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Walks region by region, since a block may cross into pages with other protection.
    // VirtualQuery may report a region that began below the queried address, so the next step
    // starts from the region's base plus its size. PAGE_GUARD is a modifier beside the access bits
    // and needs its own test. An empty range passes without a query.
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) ||
            !(info.Protect & readable))
            return false;
        at = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

// Converts by the BSTR's stored length rather than up to a terminator, so embedded nulls survive.
// Null and empty both give an empty string; CheckAndRead keeps them apart through nullText.
std::string Ansi(BSTR text)
{
    if (!text)
        return {};
    const int length = int(SysStringLen(text));
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out(2 * bytes.size(), '\0');
    HexEncode(out.data(), bytes.data(), int(bytes.size()));
    return out;
}

// The kinds P and M share the default, as would any letter not listed here, so a mistyped letter
// in a table is checked as a pointer.
VARTYPE TypeOf(char kind)
{
    switch (kind) {
    case 'L': return VT_I4;
    case 'S': return VT_I2;
    case 'B': return VT_BOOL;
    case 'T': return VT_BSTR;
    case 'V': return VT_BYREF | VT_VARIANT;
    default: return kPointerType;
    }
}

// Knows more types than TypeOf can ask for, because the log also names the wrong type a caller
// passed and the type behind a VARIANT*.
const char* TypeName(VARTYPE type)
{
    switch (type) {
    case VT_I4: return "I4";
    case VT_I8: return "I8";
    case VT_I2: return "I2";
    case VT_BOOL: return "BOOL";
    case VT_BSTR: return "BSTR";
    case VT_EMPTY: return "EMPTY";
    case VT_ERROR: return "ERROR";
    case VT_BYREF | VT_VARIANT: return "VARIANT*";
    default: return "?";
    }
}

// VARIANT_TRUE is -1, so a BOOL is turned into 1 or 0 here. Text and VARIANT* arguments have no
// number and give 0.
LONGLONG NumberOf(const VARIANT& v)
{
    switch (V_VT(&v)) {
    case VT_I4: return V_I4(&v);
    case VT_I8: return V_I8(&v);
    case VT_I2: return V_I2(&v);
    case VT_BOOL: return V_BOOL(&v) ? 1 : 0;
    default: return 0;
    }
}

}  // namespace

void AppendControlLog(const std::string& line) { AppendRaw(line); }

// --- The event connection point ---------------------------------------------------------

STDMETHODIMP KOEventPoint::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The point is a member of the control, so a client holding only the connection point must keep
// the whole control alive.
STDMETHODIMP_(ULONG) KOEventPoint::AddRef() { return m_owner->AddRef(); }
STDMETHODIMP_(ULONG) KOEventPoint::Release() { return m_owner->Release(); }

STDMETHODIMP KOEventPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_eventsIid;
    return S_OK;
}

STDMETHODIMP KOEventPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = m_owner;
    m_owner->AddRef();
    return S_OK;
}

STDMETHODIMP KOEventPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    // The sink has to answer for the exact events interface, not just IDispatch; the pointer is
    // then used as an IDispatch. The reference gained here belongs to m_sinks until Unadvise or
    // ReleaseAll gives it back.
    IDispatch* dispatch = nullptr;
    if (FAILED(sink->QueryInterface(m_eventsIid, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return CONNECT_E_CANNOTCONNECT;
    // Slots are only ever added, so the first sink gets cookie 1 and the second cookie 2, and 0 is
    // never a valid cookie.
    m_sinks.push_back(dispatch);
    *cookie = DWORD(m_sinks.size());
    return S_OK;
}

STDMETHODIMP KOEventPoint::Unadvise(DWORD cookie)
{
    if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1])
        return CONNECT_E_NOCONNECTION;
    // The slot is emptied, not erased: with cookies 1, 2 and 3 handed out, removing 2 must leave
    // cookie 3 at index 2. A second Unadvise with the same cookie finds null and is refused.
    m_sinks[cookie - 1]->Release();
    m_sinks[cookie - 1] = nullptr;
    return S_OK;
}

// What a sink returns is ignored, so one that fails does not keep the event from the next. An
// event without arguments passes a null array with a count of 0.
void KOEventPoint::Fire(DISPID id, std::vector<VARIANT>& args)
{
    DISPPARAMS params = {args.empty() ? nullptr : args.data(), nullptr, UINT(args.size()), 0};
    const std::vector<IDispatch*> sinks = m_sinks;  // a sink may unadvise while it runs
    for (IDispatch* sink : sinks)
        if (sink)
            sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

void KOEventPoint::ReleaseAll()
{
    for (IDispatch*& sink : m_sinks) {
        if (sink)
            sink->Release();
        sink = nullptr;
    }
}

// --- The control ------------------------------------------------------------------------

KOControlObject::KOControlObject(const char* logName, REFCLSID classId, const DispSignature* table, REFIID events)
    : m_logName(logName), m_classId(classId), m_table(table), m_events(this, events)
{
    InterlockedIncrement(&g_liveObjects);
    AppendRaw(std::string(m_logName) + " created");
}

KOControlObject::~KOControlObject()
{
    // The window goes first, because its procedure still holds a pointer to this object. The
    // derived part is already destroyed here, so messages sent by DestroyWindow reach the base
    // OnWindowMessage and not an override.
    if (m_window)
        DestroyWindow(m_window);
    m_events.ReleaseAll();
    if (m_inPlaceSite)
        m_inPlaceSite->Release();
    if (m_site)
        m_site->Release();
    AppendRaw(std::string(m_logName) + " released");
    InterlockedDecrement(&g_liveObjects);
}

STDMETHODIMP KOControlObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The class has several bases that each contain an IUnknown. IUnknown is always answered with
    // the IOleObject one, since COM clients compare that pointer to tell whether two interfaces
    // belong to the same object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject))
        *out = static_cast<IOleObject*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
        *out = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(iid, IID_IDispatch))
        *out = static_cast<IDispatch*>(this);
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        *out = static_cast<IProvideClassInfo2*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) KOControlObject::AddRef() { return ULONG(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) KOControlObject::Release()
{
    // The result is kept in a local because m_references no longer exists after the delete.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return ULONG(left);
}

STDMETHODIMP KOControlObject::SetClientSite(IOleClientSite* site)
{
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference. Null just clears the site.
    if (site)
        site->AddRef();
    if (m_site)
        m_site->Release();
    m_site = site;
    return S_OK;
}

STDMETHODIMP KOControlObject::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = m_site;
    if (m_site)
        m_site->AddRef();
    return S_OK;
}

// The save option is ignored. Only the in-place state ends here; the client site and the advised
// sinks stay until they are replaced, unadvised or released with the control.
STDMETHODIMP KOControlObject::Close(DWORD) { return InPlaceDeactivate(); }

// Activates the control in place: finds the in-place site, asks it for the parent window and
// position, announces the activation and then creates the window. The rectangle and parent passed
// by the caller are ignored in favour of the site's answers. All four accepted verbs do the same,
// and an already active control returns S_OK at once.
STDMETHODIMP KOControlObject::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT)
{
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE &&
        verb != OLEIVERB_PRIMARY)
        return E_NOTIMPL;
    if (m_window)
        return S_OK;
    if (!site)
        site = m_site;
    if (!site)
        return E_UNEXPECTED;
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))) || !inPlace)
        return E_NOINTERFACE;
    HWND parent = nullptr;
    RECT position = {}, clip = {};
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    OLEINPLACEFRAMEINFO frameInfo = {sizeof frameInfo, FALSE, nullptr, nullptr, 0};
    // CanInPlaceActivate refuses with S_FALSE, which FAILED would not catch, hence the comparison
    // with S_OK.
    if (inPlace->CanInPlaceActivate() != S_OK || FAILED(inPlace->GetWindow(&parent)) ||
        FAILED(inPlace->GetWindowContext(&frame, &document, &position, &clip, &frameInfo))) {
        inPlace->Release();
        return E_FAIL;
    }
    // GetWindowContext hands out references to the frame and document windows. Neither is used, so
    // both are given back at once.
    if (frame)
        frame->Release();
    if (document)
        document->Release();
    inPlace->OnInPlaceActivate();

    // The static initialiser registers the window class once, on the first activation, for all
    // controls in the module. If that fails, it shows up as a failed CreateWindowExA below.
    static const ATOM registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WindowProcedure;
        wc.hInstance = g_module;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        return RegisterClassA(&wc);
    }();
    (void)registered;
    // The last argument carries this object to WindowProcedure, which stores it during
    // WM_NCCREATE. Messages therefore arrive before the call returns, while m_window is still
    // null. The site gives edges, so a position of 10, 20, 110, 80 makes a window 100 wide and 60
    // high.
    m_window = CreateWindowExA(0, kWindowClass, m_logName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, position.left,
                               position.top, position.right - position.left, position.bottom - position.top, parent,
                               nullptr, g_module, this);
    if (!m_window) {
        // Balances the OnInPlaceActivate above, so the site does not go on believing the control
        // is active.
        inPlace->OnInPlaceDeactivate();
        inPlace->Release();
        return E_FAIL;
    }
    // The reference from QueryInterface passes to the member; InPlaceDeactivate or the destructor
    // releases it.
    m_inPlaceSite = inPlace;
    return S_OK;
}

STDMETHODIMP KOControlObject::GetUserClassID(CLSID* id)
{
    if (!id)
        return E_POINTER;
    *id = m_classId;
    return S_OK;
}

// The same flags are given for every aspect. They ask the container to set the client site before
// anything else, which DoVerb falls back on when called without one, and to activate the control
// whenever it is visible.
STDMETHODIMP KOControlObject::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
              OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

STDMETHODIMP KOControlObject::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_window;
    return m_window ? S_OK : E_FAIL;
}

STDMETHODIMP KOControlObject::InPlaceDeactivate()
{
    // Each member is cleared before the call that uses its old value, so a nested or repeated
    // deactivation finds nothing left to do and the site is told only once.
    if (m_window) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    if (m_inPlaceSite) {
        IOleInPlaceSite* site = m_inPlaceSite;
        m_inPlaceSite = nullptr;
        site->OnInPlaceDeactivate();
        site->Release();
    }
    return S_OK;
}

STDMETHODIMP KOControlObject::SetObjectRects(LPCRECT position, LPCRECT)
{
    if (!position)
        return E_POINTER;
    // Without a window the new position is not kept, as DoVerb asks the site for it on activation.
    // The clip rectangle is ignored.
    if (m_window)
        MoveWindow(m_window, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

// No type information is offered and GetIDsOfNames knows no names, so callers must use the numeric
// ids of the control's table.
STDMETHODIMP KOControlObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

// Matches the arguments with the signature's letters, filling the values for OnCall and the log
// text side by side. On a mismatch it stops there, so the line still shows the arguments read
// before the bad one.
HRESULT KOControlObject::CheckAndRead(const DispSignature& signature, DISPPARAMS* params, std::vector<DispValue>& out,
                                      UINT* argError, std::string& line)
{
    const UINT count = UINT(std::strlen(signature.args));
    // A property put passes its new value as a named argument marked DISPID_PROPERTYPUT. It is
    // also included in cArgs, so a put with signature "T" needs one argument in total and one
    // named.
    const UINT named = signature.put ? 1 : 0;
    if (!params || params->cArgs != count || params->cNamedArgs != named ||
        (named && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < count; ++i) {
        // Invoke's array runs last to first: with three arguments, letter 0 is checked against
        // rgvarg[2]. argError is reported as an index into that array, not as the caller's
        // position.
        const VARIANT& v = params->rgvarg[count - 1 - i];
        const char kind = signature.args[i];
        // Types must match exactly and nothing is converted: a VT_I2 where the letter L stands is
        // a mismatch, even though its value would fit.
        if (V_VT(&v) != TypeOf(kind)) {
            line += std::string(" ") + TypeName(V_VT(&v)) + ":?";
            if (argError)
                *argError = count - 1 - i;
            return DISP_E_TYPEMISMATCH;
        }
        DispValue value;
        value.kind = kind;
        value.number = NumberOf(v);
        line += std::string(" ") + TypeName(V_VT(&v)) + ":";
        if (kind == 'T') {
            value.nullText = V_BSTR(&v) == nullptr;
            value.text = Ansi(V_BSTR(&v));
            if (value.nullText) {
                line += "null";
            } else {
                line.push_back('"');
                line += value.text;
                line.push_back('"');
            }
        } else if (kind == 'V') {
            const VARIANT* target = V_VARIANTREF(&v);
            line += target ? TypeName(V_VT(target)) : "null";
        } else if (kind == 'M') {
            // The block's size is the next argument; it is checked before the block is read.
            const VARIANT& sizeArg = params->rgvarg[count - 2 - i];
            // For "ML" the pointer is rgvarg[1] and its size rgvarg[0]. An M must therefore never
            // be the last letter of a signature. A size of another type becomes -1 and is refused
            // below.
            const LONGLONG size = V_VT(&sizeArg) == VT_I4 ? V_I4(&sizeArg) : -1;
            const void* block = reinterpret_cast<const void*>(static_cast<INT_PTR>(value.number));
            // A size of 0 is accepted even with a null pointer, and 4096 is the largest that
            // passes.
            if (size < 0 || size > kLargestBlock || (size > 0 && (!block || !Readable(block, size_t(size))))) {
                line += "[unreadable]";
                if (argError)
                    *argError = count - 1 - i;
                return DISP_E_TYPEMISMATCH;
            }
            // The bytes are copied, so OnCall and the log work on the control's own data and not
            // on the caller's memory.
            value.block.assign(static_cast<const char*>(block), size_t(size));
            line.push_back('[');
            line += Hex(value.block);
            line.push_back(']');
        } else {
            line += std::to_string(value.number);
        }
        out.push_back(std::move(value));
    }
    return S_OK;
}

// Handles a call in a fixed order: find the signature, check and read the arguments, write the log
// line, run OnCall, fill the result. Refused calls are logged too, with a mark starting with an
// exclamation sign, and never reach OnCall.
STDMETHODIMP KOControlObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argError)
{
    std::string line = std::string(m_logName) + " " + std::to_string(flags) + " " + std::to_string(id);
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const DispSignature* signature = nullptr;
    // The table ends at the entry whose args is null. One id may stand in it both as a put and as
    // a method, so the kind must match too. A pure property get matches neither and ends as member
    // not found.
    for (const DispSignature* s = m_table; s->args; ++s)
        if (s->id == id && s->put == put && (put || (flags & DISPATCH_METHOD)))
            signature = s;
    if (!signature) {
        line += " !membernotfound";
        AppendRaw(line);
        return DISP_E_MEMBERNOTFOUND;
    }
    std::vector<DispValue> args;
    const HRESULT checked = CheckAndRead(*signature, params, args, argError, line);
    if (checked == DISP_E_BADPARAMCOUNT)
        line += " !badparamcount";
    if (checked == DISP_E_TYPEMISMATCH)
        line += " !typemismatch";
    AppendRaw(line);
    if (FAILED(checked))
        return checked;
    OnCall(id, args);
    // OnCall returns nothing, so the answer is the fixed one of the signature: TRUE for B, 1 for
    // L. With 0 the result stays VT_EMPTY.
    if (result) {
        VariantInit(result);
        if (signature->result == 'B') {
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = VARIANT_TRUE;
        } else if (signature->result == 'L') {
            V_VT(result) = VT_I4;
            V_I4(result) = 1;
        }
    }
    return S_OK;
}

STDMETHODIMP KOControlObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(iid, m_events.EventsIid()))
        return CONNECT_E_NOCONNECTION;
    *point = &m_events;
    // Counts for the returned point, which shares the control's reference count.
    AddRef();
    return S_OK;
}

STDMETHODIMP KOControlObject::GetGUID(DWORD kind, GUID* guid)
{
    if (!guid)
        return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
        return E_INVALIDARG;
    *guid = m_events.EventsIid();
    return S_OK;
}

void KOControlObject::FireEvent(DISPID id, const std::vector<LONG>& args)
{
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // Reverses the order for Invoke: for a click at x, y, values[1] holds x and values[0]
        // holds y.
        VARIANT& v = values[args.size() - 1 - i];
        VariantInit(&v);
        V_VT(&v) = VT_I4;
        V_I4(&v) = args[i];
    }
    m_events.Fire(id, values);
}

LRESULT CALLBACK KOControlObject::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    // Null before WM_NCCREATE has stored the object and after WM_NCDESTROY has cleared it; such
    // messages get the default handling only.
    auto* self = reinterpret_cast<KOControlObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    if (self->OnWindowMessage(window, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        self->Paint(dc, client);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click fires event 1, a right click event 2, each with the point.
        self->FireEvent(message == WM_LBUTTONDOWN ? 1 : 2, {LONG(short(LOWORD(lParam))), LONG(short(HIWORD(lParam)))});
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        // Covers a window destroyed from outside, for instance along with its parent. After
        // InPlaceDeactivate the member is already null and is left alone.
        if (self->m_window == window)
            self->m_window = nullptr;
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
