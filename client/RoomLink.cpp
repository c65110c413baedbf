// The room link (RoomLink.h).
#include "RoomLink.h"

#include "TextUtils.h"

namespace {

// Keeps one link per process to the lobby's shared record and sends messages to the window named
// in it. The mapping handle and the view are set and cleared together. Both senders look the
// window up again from the record on each call, so a handle the lobby has changed is picked up at
// once.
HANDLE mapping = nullptr;
RoomRecord* record = nullptr;

// The room window named in the record, when it exists.
HWND RoomWindow()
{
    if (!record)
        return nullptr;
    const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(record->roomWindow));
    return window && ::IsWindow(window) ? window : nullptr;
}

}  // namespace

int OpenRoomLink()
{
    HANDLE opened = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kRoomRecordName);
    if (!opened)
        return 0;
    void* view = ::MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(RoomRecord));
    if (!view) {
        ::CloseHandle(opened);
        return 0;
    }
    // The old link is dropped only once the new view exists, so a failed open leaves an earlier
    // link working.
    CloseRoomLink();
    mapping = opened;
    record = static_cast<RoomRecord*>(view);
    return 1;
}

void CloseRoomLink()
{
    if (record)
        ::UnmapViewOfFile(record);
    if (mapping)
        ::CloseHandle(mapping);
    record = nullptr;
    mapping = nullptr;
}

BOOL IsRoomLinkOpen() { return record != nullptr; }

void NotifyRoomWindow()
{
    if (const HWND window = RoomWindow())
        ::PostMessageA(window, kRoomNotifyMessage, kRoomNotifyWParam, 0);
}

int SendRoomCopyData(LPCSTR text, DWORD value, WPARAM wParam)
{
    // A link opened just for this call is closed again at the end; one that was already open stays
    // open.
    const bool openedHere = !IsRoomLinkOpen();
    if (openedHere && !OpenRoomLink())
        return 0;
    int sent = 0;
    if (const HWND window = RoomWindow()) {
        RoomCopyData block = {};
        CopyWholeCharacters(block.text, sizeof block.text, text);
        block.value = value;
        COPYDATASTRUCT data = {kRoomCopyDataTag, sizeof block, &block};
        DWORD_PTR answer = 0;
        sent = ::SendMessageTimeoutA(window, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data),
                                     SMTO_ABORTIFHUNG | SMTO_BLOCK, kRoomSendTimeoutMs, &answer) != 0;
    }
    if (openedHere)
        CloseRoomLink();
    return sent;
}
