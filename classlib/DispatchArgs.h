// DispArg: one argument of a dispatch call to a hosted control (CWnd::InvokeHelper), with the
// type the control expects. Texts are ANSI texts of the program's code page; a pointer
// travels as a long on 32-bit Windows and as a 64-bit integer on 64-bit Windows, so the
// address arrives whole on both.
#pragma once
#include <windows.h>
#include <wtypes.h>

struct DispArg {
    VARTYPE type = VT_EMPTY;
    LONGLONG number = 0;
    LPCSTR text = nullptr;  // VT_BSTR; NULL sends a null string

    static DispArg Long(long value) { return {VT_I4, value, nullptr}; }
    static DispArg Short(short value) { return {VT_I2, value, nullptr}; }
    static DispArg Bool(BOOL value) { return {VT_BOOL, value ? 1 : 0, nullptr}; }
    static DispArg Text(LPCSTR value) { return {VT_BSTR, 0, value}; }
    static DispArg Pointer(const void* value)
    {
        return {sizeof(void*) == 8 ? VARTYPE(VT_I8) : VARTYPE(VT_I4),
                static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(value)), nullptr};
    }
    static DispArg Handle(HANDLE value) { return Pointer(value); }
    // An optional VARIANT* argument left out: a reference to an empty VARIANT, as a
    // generated wrapper passes it (VT_BYREF | VT_VARIANT).
    static DispArg EmptyVariantRef() { return {VARTYPE(VT_BYREF | VT_VARIANT), 0, nullptr}; }
};
