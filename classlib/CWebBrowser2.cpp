// The HTML browser control's wrapper (CWebBrowser2.h).
#include "CWebBrowser2.h"

const CLSID CWebBrowser2::kClassId = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};

BOOL CWebBrowser2::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CreateControl(kClassId, nullptr, style, rect, parent, id);
}

void CWebBrowser2::Navigate(LPCSTR url)
{
    InvokeHelper(kNavigateId, DISPATCH_METHOD, VT_EMPTY,
                 {DispArg::Text(url), DispArg::EmptyVariantRef(), DispArg::EmptyVariantRef(),
                  DispArg::EmptyVariantRef(), DispArg::EmptyVariantRef()});
}

CWebBrowser2::WindowClosing CWebBrowser2::ReadWindowClosing(const DISPPARAMS* params)
{
    WindowClosing out;
    // Arguments last first: [1] the child-window Boolean, [0] the cancel flag by reference.
    if (!params || params->cArgs != 2 || !params->rgvarg)
        return out;
    const VARIANT& child = params->rgvarg[1];
    const VARIANT& cancel = params->rgvarg[0];
    if (V_VT(&child) == VT_BOOL)
        out.childWindow = V_BOOL(&child) ? TRUE : FALSE;
    if (V_VT(&cancel) == (VT_BYREF | VT_BOOL))
        out.cancel = V_BOOLREF(&cancel);
    return out;
}
