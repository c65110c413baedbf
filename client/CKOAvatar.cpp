// The avatar control's calls (CKOAvatar.h).
#include "CKOAvatar.h"

#include "ControlContainer.h"

const CLSID CKOAvatar::kClassId = {0x26174e2f, 0x0b86, 0x4d78, {0x81, 0x2b, 0xa8, 0x06, 0x3c, 0xbf, 0x43, 0x33}};

long CKOAvatar::SetData(const void* block, long size)
{
    return InvokeHelper(8, DISPATCH_METHOD, VT_I4, {DispArg::Pointer(block), DispArg::Long(size)});
}

long CKOAvatar::Call20(long value) { return InvokeHelper(20, DISPATCH_METHOD, VT_I4, {DispArg::Long(value)}); }
long CKOAvatar::Call12(long value) { return InvokeHelper(12, DISPATCH_METHOD, VT_I4, {DispArg::Long(value)}); }
long CKOAvatar::Call1(const void* pointer)
{
    return InvokeHelper(1, DISPATCH_METHOD, VT_I4, {DispArg::Pointer(pointer)});
}
long CKOAvatar::SetValue(long value) { return InvokeHelper(14, DISPATCH_METHOD, VT_I4, {DispArg::Long(value)}); }

long CKOAvatar::ShowMark(short x, short y, short width, short height, const void* bitmap)
{
    return InvokeHelper(10, DISPATCH_METHOD, VT_I4,
                        {DispArg::Short(x), DispArg::Short(y), DispArg::Short(width), DispArg::Short(height),
                         DispArg::Pointer(bitmap)});
}

long CKOAvatar::Show(HDC dc, long a, long b, long x, long y, long width, long height, long e, long f)
{
    return InvokeHelper(23, DISPATCH_METHOD, VT_I4,
                        {DispArg::Handle(dc), DispArg::Long(a), DispArg::Long(b), DispArg::Long(x), DispArg::Long(y),
                         DispArg::Long(width), DispArg::Long(height), DispArg::Long(e), DispArg::Long(f)});
}

long CKOAvatar::Show2(HDC dc, long a, long b, long x, long y, long width, long height, long e, long f)
{
    return InvokeHelper(24, DISPATCH_METHOD, VT_I4,
                        {DispArg::Handle(dc), DispArg::Long(a), DispArg::Long(b), DispArg::Long(x), DispArg::Long(y),
                         DispArg::Long(width), DispArg::Long(height), DispArg::Long(e), DispArg::Long(f)});
}

long CKOAvatar::Call18(long x, long y, long width, long height)
{
    return InvokeHelper(18, DISPATCH_METHOD, VT_I4,
                        {DispArg::Long(x), DispArg::Long(y), DispArg::Long(width), DispArg::Long(height)});
}

long CKOAvatar::Call19() { return InvokeHelper(19, DISPATCH_METHOD, VT_I4); }
long CKOAvatar::Call38() { return InvokeHelper(38, DISPATCH_METHOD, VT_I4); }

void CKOAvatar::Call39(long a, long b, long c)
{
    InvokeHelper(39, DISPATCH_METHOD, VT_EMPTY, {DispArg::Long(a), DispArg::Long(b), DispArg::Long(c)});
}

void CKOAvatar::Call40(LPCSTR a, LPCSTR b, LPCSTR c)
{
    InvokeHelper(40, DISPATCH_METHOD, VT_EMPTY, {DispArg::Text(a), DispArg::Text(b), DispArg::Text(c)});
}
