// The extended chat control's calls (CKOChatEx.h).
#include "CKOChatEx.h"

#include "ControlContainer.h"

const CLSID CKOChatEx::kClassId = {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}};

void CKOChatEx::Call41() { InvokeHelper(41, DISPATCH_METHOD, VT_EMPTY); }

BOOL CKOChatEx::Call48(long value, BOOL flag)
{
    return BOOL(InvokeHelper(48, DISPATCH_METHOD, VT_BOOL, {DispArg::Long(value), DispArg::Bool(flag)}));
}

void CKOChatEx::Call70(BOOL flag) { InvokeHelper(70, DISPATCH_METHOD, VT_EMPTY, {DispArg::Bool(flag)}); }

BOOL CKOChatEx::Call56() { return BOOL(InvokeHelper(56, DISPATCH_METHOD, VT_BOOL)); }

void CKOChatEx::ShowText(LPCSTR text) { InvokeHelper(75, DISPATCH_METHOD, VT_EMPTY, {DispArg::Text(text)}); }

BOOL CKOChatEx::Call81(long value) { return CallFrom(kFirstGate, 81, {DispArg::Long(value)}); }
BOOL CKOChatEx::Call82(LPCSTR text) { return CallFrom(kFirstGate, 82, {DispArg::Text(text)}); }
BOOL CKOChatEx::Call83(long value) { return CallFrom(kFirstGate, 83, {DispArg::Long(value)}); }
BOOL CKOChatEx::Call84() { return CallFrom(kSecondGate, 84); }
BOOL CKOChatEx::Call85(BOOL flag) { return CallFrom(kSecondGate, 85, {DispArg::Bool(flag)}); }
BOOL CKOChatEx::Call86(BOOL flag) { return CallFrom(kSecondGate, 86, {DispArg::Bool(flag)}); }
