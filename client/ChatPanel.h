// InitChatPanel: sets up the chat control's panel and user list from the launch record: its
// chat settings, the column block (titles) and the own user's row.
// Thread: the user-interface thread.
#pragma once
#include <windows.h>

class CKOChatBase;

// Columns 1 and 2 (user, nickname) always, 3 when titleId3 is given, 4 when titleId4 is given,
// 5 when extraText is given (not NULL, not empty). The last two values are the game's own and
// are not used. FALSE without a chat control or when the control refused the row.
BOOL InitChatPanel(CKOChatBase* chat, UINT titleId3, UINT titleId4, LPCSTR extraText, int reserved = 0,
                   BOOL lookerOn = FALSE);

// The column block's bytes: u32 total size, u32 column count, a u32 width per column, then
// one slot of its width per column. kChatBlockSize is the buffer the block is built in.
inline constexpr size_t kChatBlockSize = 1024;
