// CKOChatBase: what both chat control wrappers share, the version record of the control's
// file (right after the window part) and the chat-panel calls, which the panel set-up
// (InitChatPanel) and the per-player records message make. Each call is one dispatch call
// to the hosted control; without a control, or when the call fails, it gives 0.
// Thread: the user-interface thread.
#pragma once
#include "CKOVersionInfo.h"
#include "CWnd.h"

class CKOChatBase : public CWnd {
public:
    // Locates fileName in the shared client folder for its version.
    explicit CKOChatBase(LPCSTR fileName);

    CKOVersionInfo m_version;

    void Call57(BOOL on);           // 57 (BOOL)
    void SetChatText(LPCSTR text);  // property 0x12 put
    void SetChatWord(short word);   // property 0x13 put
    BOOL Call35();                  // 35 () -> BOOL
    // The column block and its total size (49); the user row in the same layout (47), with
    // the account, two texts and two values.
    BOOL SetColumns(const void* block, long size);
    BOOL AddUser(const void* block, long size, LPCSTR account, LPCSTR text2, LPCSTR text3, long value, long value2);
    // A user's chat value (64), from the per-player records message.
    long SetUserValue(LPCSTR name, long value);

protected:
    // The versions from which the newer calls exist.
    static constexpr char kFirstGate[] = "2.5.1.29";
    static constexpr char kSecondGate[] = "2.5.1.30";
    // A call (no result) that the control's file has only from version on: TRUE when it was
    // made, 0 when the located file is older or was not found.
    BOOL CallFrom(LPCSTR version, DISPID id, std::initializer_list<DispArg> args = {});
};
