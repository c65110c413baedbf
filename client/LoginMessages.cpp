// The login request body and the login reply reader (LoginMessages.h).
#include "LoginMessages.h"

#include <cstring>

#include "WireReader.h"

LoginRequestBody MakeLoginRequestBody(const LaunchRecord& record)
{
    LoginRequestBody body = {};
    SetLaunchText(body.user, LaunchText(record.user));
    SetLaunchText(body.account, LaunchText(record.account));
    SetLaunchText(body.loginText, LaunchText(record.loginText));
    body.loginWord = record.loginWord;
    body.seat = uint16_t(record.seat);
    return body;
}

LoginReply ReadLoginReply(DWORD result, const BYTE* body, size_t length)
{
    LoginReply reply;
    reply.result = result;
    const BYTE code = BYTE(result);
    if (code == kLoginResultSeatTaken) {
        reply.status = LoginReplyStatus::SeatTaken;
        return reply;
    }
    if (code != kLoginResultAccepted) {
        reply.status = LoginReplyStatus::Refused;
        return reply;
    }
    WireReader in(body, length);
    const WORD count = in.U16();
    const WORD chatValue = in.U16();
    const BYTE* records = in.Bytes(size_t(count) * sizeof(LoginPlayerRecord));
    const DWORD secondLength = in.U32();
    const BYTE* second = in.Bytes(secondLength);
    if (in.Overrun())
        return reply;
    if (in.Remaining() > 0) {
        reply.hasThird = true;
        reply.thirdLength = in.U32();
        reply.third = in.Bytes(reply.thirdLength);
        if (in.Overrun())
            return reply;
    }
    reply.status = LoginReplyStatus::Accepted;
    reply.playerCount = count;
    reply.chatValue = chatValue;
    reply.records = records;
    reply.secondLength = secondLength;
    reply.second = second;
    return reply;
}

LoginPlayer ReadLoginPlayer(const LoginReply& reply, size_t i)
{
    LoginPlayer player;
    if (!reply.records || i >= reply.playerCount)
        return player;
    const BYTE* record = reply.records + i * sizeof(LoginPlayerRecord);
    WireReader in(record, sizeof(LoginPlayerRecord));
    player.seat = in.U16();
    player.codePage = in.U16();
    player.name = in.Field(sizeof LoginPlayerRecord::name);
    player.nick = in.Field(sizeof LoginPlayerRecord::nick);
    player.value = in.U32();
    return player;
}

std::vector<BYTE> BuildLoginReplyBody(WORD chatValue, const std::vector<LoginPlayerRecord>& records,
                                      std::string_view second, const std::string_view* third)
{
    std::vector<BYTE> body(4);
    StoreU16(body.data(), WORD(records.size()));
    StoreU16(body.data() + 2, chatValue);
    const auto append = [&body](const void* data, size_t n) {
        const BYTE* p = static_cast<const BYTE*>(data);
        body.insert(body.end(), p, p + n);
    };
    const auto appendBlock = [&](std::string_view block) {
        BYTE length[4];
        StoreU32(length, DWORD(block.size()));
        append(length, 4);
        append(block.data(), block.size());
    };
    for (const LoginPlayerRecord& record : records) append(&record, sizeof record);
    appendBlock(second);
    if (third)
        appendBlock(*third);
    return body;
}
