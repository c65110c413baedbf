// Readers of the bodies of the server's framework messages (notices, questions, messages,
// popups, player events), and builders of the client's answers. Portable core. Every reader
// stays inside the body's length: a body too short for its fixed fields is refused (ok
// false), a text without its terminator ends at the body's end, a fixed text field never
// reaches past the field. Texts point into the body, which must outlive them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MsgFrame.h"

// A name or text that is the whole body (MSG_PLAYER_DROPPED, MSG_PLAYER_BACK, MSG_REFUSED,
// MSG_CLOSE_NOTICE).
std::string_view ReadBodyText(const BYTE* body, size_t length);

// MSG_SET_CLOSED: u32 value (4 bytes needed).
struct SetClosedBody {
    bool ok = false;
    DWORD value = 0;
};
SetClosedBody ReadSetClosedBody(const BYTE* body, size_t length);

// MSG_NOTICE: 0 i32 text id (-1 no box, 0 text in the message, else a language-file key) |
// 4 style | 8 link button | 12 i32 link flag (-1 no link) | 16 close flag | 20 quit flag |
// 24 offset of the code-page word from 28 | 28 [text NUL, when text id 0] link NUL.
constexpr size_t kNoticeFixedSize = 28;
constexpr DWORD kNoticeDefaultCodePage = 936;  // when the code-page word is not in the body
struct NoticeBody {
    bool ok = false;
    int32_t textId = 0;
    DWORD style = 0;
    DWORD linkButton = 0;
    int32_t linkFlag = 0;
    DWORD closeFlag = 0;
    DWORD quitFlag = 0;
    std::string_view text;
    std::string_view link;
    DWORD codePage = kNoticeDefaultCodePage;
    // A notice that closes or quits ends the session.
    bool EndsSession() const { return ok && (closeFlag != 0 || quitFlag != 0); }
};
NoticeBody ReadNoticeBody(const BYTE* body, size_t length);

// MSG_QUESTION: u32 question id, u32 style, u32 seconds (0 never closes), u32 text wanted,
// then the text. A body of kQuestionFixedSize bytes or fewer is no question (ok false).
constexpr size_t kQuestionFixedSize = 16;
struct QuestionBody {
    bool ok = false;
    DWORD questionId = 0;
    DWORD style = 0;
    DWORD seconds = 0;
    bool textWanted = false;
    std::string_view text;
};
QuestionBody ReadQuestionBody(const BYTE* body, size_t length);

// MSG_SHOW_MESSAGE: u32 string id (0: the text), u32 style, u32 seconds, then the text.
struct ShowMessageBody {
    bool ok = false;
    DWORD stringId = 0;
    DWORD style = 0;
    DWORD seconds = 0;
    std::string_view text;
};
ShowMessageBody ReadShowMessageBody(const BYTE* body, size_t length);

// MSG_PLAYER_DATA: 44 bytes, the first 20 a player name.
constexpr size_t kPlayerDataSize = 44;
struct PlayerDataBody {
    bool ok = false;
    std::string_view name;
    const BYTE* data = nullptr;  // the kPlayerDataSize bytes
};
PlayerDataBody ReadPlayerDataBody(const BYTE* body, size_t length);

// MSG_POPUP: 128-byte title, 512-byte URL, u32 width, u32 height.
constexpr size_t kPopupSize = 648;
struct PopupBody {
    bool ok = false;
    std::string_view title;
    std::string_view url;
    DWORD width = 0;
    DWORD height = 0;
};
PopupBody ReadPopupBody(const BYTE* body, size_t length);

// MSG_AUTOPLAY_STATE (extra word = result): u16 kind, u16 detail (low byte, high byte), name.
struct AutoPlayStateBody {
    bool ok = false;
    WORD kind = 0;
    BYTE detailLow = 0;
    BYTE detailHigh = 0;
    std::string_view name;
};
AutoPlayStateBody ReadAutoPlayStateBody(const BYTE* body, size_t length);

// MSG_AUTOPLAY_QUIT (extra word = result): the player's name in a 20-byte field; a shorter
// body gives the name within it.
std::string_view ReadAutoPlayQuitName(const BYTE* body, size_t length);

// MSG_PLAYER_RECORDS (extra word = show flag): as many 28-byte records as the body holds.
constexpr size_t kPlayerRecordSize = 28;
struct PlayerRecordEntry {
    std::string_view name;  // 20-byte field
    DWORD chatValue = 0;
    int32_t number = 0;
};
inline size_t PlayerRecordCount(size_t length) { return length / kPlayerRecordSize; }
// Record i, below PlayerRecordCount(length).
PlayerRecordEntry ReadPlayerRecord(const BYTE* body, size_t length, size_t i);

// MSG_ANSWER: u32 question id, u32 button, then the entered text with its NUL when text is
// not null. Empty when memory runs out.
MsgFrame BuildAnswerMsg(DWORD questionId, DWORD button, const char* text);
// MSG_ADDRESS_REPLY: the local IPv4 address's four bytes as they lie in network order, the
// port (given in host order) in network order, two zero bytes.
MsgFrame BuildAddressReplyMsg(const BYTE address[4], WORD port);
