// Readers and builders of the framework's message bodies (FrameworkBodies.h), each through
// one bounded WireReader.
#include "FrameworkBodies.h"

#include <cstring>

#include "MsgIds.h"
#include "WireReader.h"

std::string_view ReadBodyText(const BYTE* body, size_t length) { return WireReader::Text(body, length); }

SetClosedBody ReadSetClosedBody(const BYTE* body, size_t length)
{
    WireReader in(body, length);
    SetClosedBody out;
    out.value = in.U32();
    out.ok = !in.Overrun();
    return out;
}

NoticeBody ReadNoticeBody(const BYTE* body, size_t length)
{
    NoticeBody out;
    if (length < kNoticeFixedSize)
        return out;
    WireReader in(body, length);
    out.textId = int32_t(in.U32());
    out.style = in.U32();
    out.linkButton = in.U32();
    out.linkFlag = int32_t(in.U32());
    out.closeFlag = in.U32();
    out.quitFlag = in.U32();
    const DWORD codePageOffset = in.U32();
    if (out.textId == 0)
        out.text = in.Text();
    out.link = in.Text();
    // The word is used only when all of it lies inside the body.
    const size_t room = length - kNoticeFixedSize;
    if (room >= 4 && codePageOffset <= room - 4)
        out.codePage = LoadU32(body + kNoticeFixedSize + codePageOffset);
    out.ok = true;
    return out;
}

QuestionBody ReadQuestionBody(const BYTE* body, size_t length)
{
    QuestionBody out;
    if (length <= kQuestionFixedSize)
        return out;
    WireReader in(body, length);
    out.questionId = in.U32();
    out.style = in.U32();
    out.seconds = in.U32();
    out.textWanted = in.U32() != 0;
    out.text = in.Text();
    out.ok = true;
    return out;
}

ShowMessageBody ReadShowMessageBody(const BYTE* body, size_t length)
{
    WireReader in(body, length);
    ShowMessageBody out;
    out.stringId = in.U32();
    out.style = in.U32();
    out.seconds = in.U32();
    out.ok = !in.Overrun();
    if (out.ok)
        out.text = in.Text();
    return out;
}

PlayerDataBody ReadPlayerDataBody(const BYTE* body, size_t length)
{
    PlayerDataBody out;
    if (length < kPlayerDataSize)
        return out;
    out.ok = true;
    out.name = WireReader::Text(body, 20);
    out.data = body;
    return out;
}

PopupBody ReadPopupBody(const BYTE* body, size_t length)
{
    PopupBody out;
    if (length < kPopupSize)
        return out;
    WireReader in(body, length);
    out.title = in.Field(128);
    out.url = in.Field(512);
    out.width = in.U32();
    out.height = in.U32();
    out.ok = true;
    return out;
}

AutoPlayStateBody ReadAutoPlayStateBody(const BYTE* body, size_t length)
{
    WireReader in(body, length);
    AutoPlayStateBody out;
    out.kind = in.U16();
    out.detailLow = in.U8();
    out.detailHigh = in.U8();
    out.ok = !in.Overrun();
    if (out.ok)
        out.name = in.Text();
    return out;
}

std::string_view ReadAutoPlayQuitName(const BYTE* body, size_t length)
{
    return WireReader::Text(body, length < 20 ? length : 20);
}

PlayerRecordEntry ReadPlayerRecord(const BYTE* body, size_t length, size_t i)
{
    PlayerRecordEntry out;
    if (i >= PlayerRecordCount(length))
        return out;
    WireReader in(body + i * kPlayerRecordSize, kPlayerRecordSize);
    out.name = in.Field(20);
    out.chatValue = in.U32();
    out.number = int32_t(in.U32());
    return out;
}

MsgFrame BuildAnswerMsg(DWORD questionId, DWORD button, const char* text)
{
    const size_t textSize = text ? std::strlen(text) + 1 : 0;
    if (textSize > kMaxMsgBodyLength - 8)
        return {};
    MsgFrame frame = MsgFrame::Allocate(kMsgLongHeaderSize + 8 + textSize);
    if (frame.Empty())
        return frame;
    BYTE* p = frame.Data();
    StoreU32(p, MSG_ANSWER);
    StoreU32(p + 4, DWORD(8 + textSize));
    StoreU32(p + 12, questionId);
    StoreU32(p + 16, button);
    if (text)
        std::memcpy(p + 20, text, textSize);
    return frame;
}

MsgFrame BuildAddressReplyMsg(const BYTE address[4], WORD port)
{
    const BYTE body[8] = {address[0], address[1], address[2], address[3], BYTE(port >> 8), BYTE(port), 0, 0};
    return BuildMsgFrame(MSG_ADDRESS_REPLY, 0, body, sizeof body);
}
