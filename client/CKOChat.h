// CKOChat: the wrapper of the chat panel control ({AE93C5DF-A990-11D1-AEBD-5254ABDD2B69}),
// whose version is read from KOChat.dll in the shared client folder. The calls of 70 to 74
// are made only for a file of version 2.5.1.29 (70, 71) or 2.5.1.30 (72-74) and later, and
// give 0 otherwise. Thread: the user-interface thread.
#pragma once
#include "CKOChatBase.h"

class CKOChat : public CKOChatBase {
public:
    CKOChat() : CKOChatBase("KOChat.dll") {}
    static const CLSID kClassId;
    const CLSID* GetControlClassId() const override { return &kClassId; }

    BOOL Call70(BOOL flag);
    BOOL Call71(LPCSTR text);
    BOOL Call72();
    BOOL Call73(BOOL flag);
    BOOL Call74(BOOL flag);
};
