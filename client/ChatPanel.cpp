// The chat panel's set-up from the launch record (ChatPanel.h).
#include "ChatPanel.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "CKOChatBase.h"
#include "CKOClientSocket.h"
#include "MessageFunctions.h"
#include "ReadLaunchRecord.h"
#include "TextUtils.h"

namespace {

constexpr UINT kUserTitle = 29923, kNickTitle = 29924, kExtraTitle = 29927;

struct Column {
    uint32_t width;
    UINT titleId;
    std::string rowText;  // the own user's value in this column
};

// The block of the columns' widths with one text per slot; every slot is zeroed first, and a
// text ends inside its slot on a whole character. Returns the total size.
uint32_t BuildBlock(BYTE (&block)[kChatBlockSize], const std::vector<Column>& columns, bool titles)
{
    std::memset(block, 0, sizeof block);
    uint32_t total = 8 + 4 * uint32_t(columns.size());
    for (const Column& c : columns) total += c.width;
    StoreU32(block, total);
    StoreU32(block + 4, uint32_t(columns.size()));
    size_t at = 8;
    for (const Column& c : columns) {
        StoreU32(block + at, c.width);
        at += 4;
    }
    for (const Column& c : columns) {
        const std::string text = titles ? std::string(ResourceText(c.titleId).GetString()) : c.rowText;
        CopyWholeCharacters(reinterpret_cast<char*>(block + at), c.width, text.c_str());
        at += c.width;
    }
    return total;
}

}  // namespace

BOOL InitChatPanel(CKOChatBase* chat, UINT titleId3, UINT titleId4, LPCSTR extraText, int, BOOL)
{
    if (!chat)
        return FALSE;
    const LaunchRecord& record = theLaunchRecord;
    chat->Call57(TRUE);
    chat->SetChatText(std::string(LaunchText(record.chatText)).c_str());
    chat->SetChatWord(short(record.chatWord));
    chat->Call35();

    std::vector<Column> columns = {{20, kUserTitle, std::string(LaunchText(record.user))},
                                   {20, kNickTitle, std::string(LaunchText(record.nick))}};
    if (titleId3)
        columns.push_back({16, titleId3, std::string(LaunchText(record.extraText))});
    if (titleId4)
        columns.push_back({16, titleId4, std::to_string(int32_t(record.extraNumber))});
    if (extraText && *extraText)
        columns.push_back({20, kExtraTitle, extraText});

    BYTE block[kChatBlockSize];
    const uint32_t total = BuildBlock(block, columns, true);
    chat->SetColumns(block, long(total));
    BuildBlock(block, columns, false);
    return chat->AddUser(block, long(total), std::string(LaunchText(record.account)).c_str(), nullptr, nullptr,
                         theChatListValue, 0);
}
