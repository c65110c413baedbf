// CKOAvatar: the wrapper of the avatar control ({26174E2F-0B86-4D78-812B-A8063CBF4333}); each
// call is one dispatch call, and no caller looks at a result (0 without a control).
// Pointers and handles travel whole (DispArg::Pointer). Thread: the user-interface thread.
#pragma once
#include "CWnd.h"

class CKOAvatar : public CWnd {
public:
    static const CLSID kClassId;
    const CLSID* GetControlClassId() const override { return &kClassId; }

    long SetData(const void* block, long size);  // 8 (the 116-byte data block, its size)
    long Call20(long value);                     // 20
    long Call12(long value);                     // 12
    long Call1(const void* pointer);             // 1 (a pointer, none from the frame)
    long SetValue(long value);                   // 14
    // 10: the corner mark's place and size in the control, and the bitmap object (or none).
    long ShowMark(short x, short y, short width, short height, const void* bitmap);
    // 23 and 24: the picture part from (x, y) of width x height drawn at (a, b) into dc.
    long Show(HDC dc, long a, long b, long x, long y, long width, long height, long e, long f);
    long Show2(HDC dc, long a, long b, long x, long y, long width, long height, long e, long f);
    long Call18(long x, long y, long width, long height);
    long Call19();
    long Call38();
    void Call39(long a, long b, long c);
    void Call40(LPCSTR a, LPCSTR b, LPCSTR c);
};
