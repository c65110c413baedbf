// The link to the lobby's room window: the lobby's shared record "KO_ROOM_REC" holds the
// window's handle, which the framework may notify or hand a short text and a number. Rests
// on named file mapping and window messages. Thread: the user-interface thread.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The lobby's room record: 23848 bytes, of which only the room window's handle is read.
struct RoomRecord {
    uint8_t lobbyBefore[13036];
    uint32_t roomWindow;  // byte offset 13036
    uint8_t lobbyAfter[23848 - 13036 - 4];
};
static_assert(sizeof(RoomRecord) == 23848, "the lobby's room record is 23848 bytes");
static_assert(offsetof(RoomRecord, roomWindow) == 13036, "the room window handle lies at 13036");

// The copy-data block sent to the room window.
struct RoomCopyData {
    char text[32];  // NUL-terminated, at most 31 bytes
    uint32_t value;
    uint32_t zero;
};
static_assert(sizeof(RoomCopyData) == 40, "the room copy-data block is 40 bytes");
static_assert(offsetof(RoomCopyData, value) == 32 && offsetof(RoomCopyData, zero) == 36);

constexpr const char* kRoomRecordName = "KO_ROOM_REC";
constexpr UINT kRoomNotifyMessage = 1166;
constexpr WPARAM kRoomNotifyWParam = 4;
constexpr ULONG_PTR kRoomCopyDataTag = 0xFFF03001;
// How long a send to the room window may take before it counts as not sent.
constexpr UINT kRoomSendTimeoutMs = 3000;

// Opens the lobby's record; 1 open, 0 not (no lobby, or a record too small to map).
int OpenRoomLink();
void CloseRoomLink();
BOOL IsRoomLinkOpen();
// Posts message 1166 (wParam 4) to the room window, when the link is open and the window lives.
void NotifyRoomWindow();
// Sends the text (cut to 31 bytes at a whole character) and value to the room window as
// copy data, opening the link for this call when it is closed. 1 sent; 0 when there is no
// lobby or room window, or the window did not take it in time (hung).
int SendRoomCopyData(LPCSTR text, DWORD value, WPARAM wParam);
