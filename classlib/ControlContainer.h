// ActiveX control hosting: AfxEnableControlContainer, the control site that a wrapper window
// holds (client site, in-place site and frame, ambient properties, event sink), and the
// event sink map through which a control's events reach its owner window.
// Rests on MinGW's own COM headers. Thread: the one user-interface thread, which holds OLE.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <initializer_list>

#include "DispatchArgs.h"

class CWnd;

// Starts OLE on the calling thread (the user-interface thread) once; it is stopped again when
// the program ends. TRUE when OLE is running. CWnd::CreateControl calls it as well.
BOOL AfxEnableControlContainer();

// The owner's table of control events: control id, event dispatch id, handler. Events of other
// controls or ids are ignored.
struct ControlEventEntry {
    UINT controlId;
    DISPID dispId;
    void (*handler)(CWnd* owner, DISPPARAMS* params);
};

#define DECLARE_EVENTSINK_MAP() \
protected:                      \
    const ControlEventEntry* GetControlEvents() const override;

// Kept as written: the braces of the entries open in one macro and close in another.
// clang-format off
#define BEGIN_EVENTSINK_MAP(theClass)                                \
    const ControlEventEntry* theClass::GetControlEvents() const      \
    {                                                                \
        using ThisClass = theClass;                                  \
        static const ControlEventEntry entries[] = {
// handler: a member void (DISPPARAMS* params) of the owner's class.
#define ON_CONTROL_EVENT(controlId, dispId, handler) \
    {controlId, dispId, [](CWnd* w, DISPPARAMS* p) { static_cast<ThisClass*>(w)->handler(p); }},
#define END_EVENTSINK_MAP() \
            {0, 0, nullptr}};   \
        return entries;         \
    }
// clang-format on

class COleControlSite;

// A site's event sink: the control's outgoing interface, routed to the owner window by id.
class COleEventSink : public IDispatch {
public:
    COleEventSink(COleControlSite* site, REFIID events) : m_site(site), m_events(events) {}
    virtual ~COleEventSink() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;
    // After this, events are ignored: the site is gone.
    void Detach() { m_site = nullptr; }

private:
    LONG m_references = 1;
    COleControlSite* m_site;
    IID m_events;
};

// The container's side of one hosted control. The wrapper window holds it (CWnd::m_pCtrlSite)
// from CreateControl until DestroyWindow; COM counts its references, so a control that keeps
// one past the end never reaches a freed site.
class COleControlSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
public:
    COleControlSite(HWND owner, UINT id);

    // Creates the control in-process, activates it in place at rect (the owner's client
    // coordinates) and finds its window; FALSE, with nothing left, on any failure.
    BOOL CreateControl(REFCLSID classId, const RECT& rect, DWORD style);
    // Deactivates and closes the control and lets go of every reference, this site's own
    // last: the site must not be used afterwards.
    void Destroy();
    // The control's new place (owner's client coordinates), through the control.
    void SetRect(const RECT& rect);
    // The call's result coerced to resultType, as a long (BOOL: TRUE or FALSE); 0 when the
    // call fails.
    long Invoke(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<DispArg> args);

    HWND ControlWindow() const { return m_controlWindow; }
    HWND OwnerWindow() const { return m_owner; }
    UINT ControlId() const { return m_id; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow (of the in-place site and of the frame)
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT position) override;
    // IOleInPlaceUIWindow, IOleInPlaceFrame: no tool space, menus or accelerators.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
    // IDispatch: the ambient properties, all answered as absent.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    virtual ~COleControlSite() = default;
    void ConnectEvents();
    void ReleaseControl();

    LONG m_references = 1;
    HWND m_owner;
    UINT m_id;
    RECT m_rect = {};
    IOleObject* m_object = nullptr;
    IOleInPlaceObject* m_inPlace = nullptr;
    IDispatch* m_dispatch = nullptr;
    IConnectionPoint* m_eventPoint = nullptr;
    COleEventSink* m_sink = nullptr;
    DWORD m_cookie = 0;
    HWND m_controlWindow = nullptr;
};
