// libFuzzer target of the login reply reader: the input is an accepted reply's body; what
// the reader takes (records, second and third block, names) must lie inside it.
#include <cstdint>
#include <vector>

#include "LoginMessages.h"
#include "WireFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> body(data, data + size);
    const uint8_t* p = body.empty() ? nullptr : body.data();
    const LoginReply reply = ReadLoginReply(kLoginResultAccepted, p, body.size());
    if (reply.status != LoginReplyStatus::Accepted) {
        FUZZ_CHECK(reply.status == LoginReplyStatus::Malformed && !reply.records && reply.playerCount == 0);
        return 0;
    }
    CheckInside(reply.records, size_t(reply.playerCount) * sizeof(LoginPlayerRecord), p, body.size());
    CheckInside(reply.second, reply.secondLength, p, body.size());
    CheckInside(reply.third, reply.thirdLength, p, body.size());
    FUZZ_CHECK(reply.hasThird || reply.thirdLength == 0);
    for (size_t i = 0; i < reply.playerCount; ++i) {
        const LoginPlayer player = ReadLoginPlayer(reply, i);
        FUZZ_CHECK(player.name.size() <= 20 && player.nick.size() <= 20);
        CheckInside(player.name, p, body.size());
        CheckInside(player.nick, p, body.size());
    }
    return 0;
}
