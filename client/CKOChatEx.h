// CKOChatEx: the wrapper of the extended chat control ({BD09250B-AE60-4414-9421-9222D9D5DB9A}),
// whose version is read from KOChatEx.dll in the shared client folder. The calls of 81 to 86
// are made only for a file of version 2.5.1.29 (81-83) or 2.5.1.30 (84-86) and later, and
// give 0 otherwise. Thread: the user-interface thread.
#pragma once
#include "CKOChatBase.h"

class CKOChatEx : public CKOChatBase {
public:
    CKOChatEx() : CKOChatBase("KOChatEx.dll") {}
    static const CLSID kClassId;
    const CLSID* GetControlClassId() const override { return &kClassId; }

    void Call41();                       // 41 ()
    BOOL Call48(long value, BOOL flag);  // 48 (long, BOOL) -> BOOL
    void Call70(BOOL flag);              // 70 (BOOL)
    BOOL Call56();                       // 56 () -> BOOL, when the game closes
    void ShowText(LPCSTR text);          // 75 (text): a line of the chat
    BOOL Call81(long value);
    BOOL Call82(LPCSTR text);
    BOOL Call83(long value);
    BOOL Call84();
    BOOL Call85(BOOL flag);
    BOOL Call86(BOOL flag);
};
