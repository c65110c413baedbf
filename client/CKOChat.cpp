// The chat panel control's calls (CKOChat.h).
#include "CKOChat.h"

#include "ControlContainer.h"

const CLSID CKOChat::kClassId = {0xae93c5df, 0xa990, 0x11d1, {0xae, 0xbd, 0x52, 0x54, 0xab, 0xdd, 0x2b, 0x69}};

BOOL CKOChat::Call70(BOOL flag) { return CallFrom(kFirstGate, 70, {DispArg::Bool(flag)}); }
BOOL CKOChat::Call71(LPCSTR text) { return CallFrom(kFirstGate, 71, {DispArg::Text(text)}); }
BOOL CKOChat::Call72() { return CallFrom(kSecondGate, 72); }
BOOL CKOChat::Call73(BOOL flag) { return CallFrom(kSecondGate, 73, {DispArg::Bool(flag)}); }
BOOL CKOChat::Call74(BOOL flag) { return CallFrom(kSecondGate, 74, {DispArg::Bool(flag)}); }
