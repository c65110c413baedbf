// libFuzzer target of the framework's body readers: byte 0 picks the message id, the rest
// is its body; every text a reader gives must lie inside the body, and a body too short
// for its fixed fields must be refused.
#include <cstdint>
#include <string>
#include <vector>

#include "FrameworkBodies.h"
#include "WireFuzzSupport.h"

namespace {

void ReadBody(uint32_t id, const uint8_t* p, size_t n)
{
    switch (id) {
    case MSG_NOTICE: {
        const NoticeBody b = ReadNoticeBody(p, n);
        FUZZ_CHECK(b.ok == (n >= kNoticeFixedSize));
        CheckInside(b.text, p, n);
        CheckInside(b.link, p, n);
        break;
    }
    case MSG_QUESTION: {
        const QuestionBody b = ReadQuestionBody(p, n);
        FUZZ_CHECK(b.ok == (n > kQuestionFixedSize));
        CheckInside(b.text, p, n);
        if (b.ok) {
            const MsgFrame answer =
                BuildAnswerMsg(b.questionId, 1, b.textWanted ? std::string(b.text).c_str() : nullptr);
            FUZZ_CHECK(!answer.Empty() && answer.BodyLength() == (b.textWanted ? 8 + b.text.size() + 1 : 8));
        }
        break;
    }
    case MSG_SHOW_MESSAGE: {
        const ShowMessageBody b = ReadShowMessageBody(p, n);
        FUZZ_CHECK(b.ok == (n >= 12));
        CheckInside(b.text, p, n);
        break;
    }
    case MSG_PLAYER_DATA: {
        const PlayerDataBody b = ReadPlayerDataBody(p, n);
        FUZZ_CHECK(b.ok == (n >= kPlayerDataSize) && b.name.size() <= 20);
        CheckInside(b.name, p, n);
        if (b.ok)
            CheckInside(b.data, kPlayerDataSize, p, n);
        break;
    }
    case MSG_POPUP: {
        const PopupBody b = ReadPopupBody(p, n);
        FUZZ_CHECK(b.ok == (n >= kPopupSize) && b.title.size() <= 128 && b.url.size() <= 512);
        CheckInside(b.title, p, n);
        CheckInside(b.url, p, n);
        break;
    }
    case MSG_AUTOPLAY_STATE: {
        const AutoPlayStateBody b = ReadAutoPlayStateBody(p, n);
        FUZZ_CHECK(b.ok == (n >= 4));
        CheckInside(b.name, p, n);
        break;
    }
    case MSG_AUTOPLAY_QUIT: {
        const std::string_view name = ReadAutoPlayQuitName(p, n);
        FUZZ_CHECK(name.size() <= 20);
        CheckInside(name, p, n);
        break;
    }
    case MSG_PLAYER_RECORDS:
        for (size_t i = 0; i < PlayerRecordCount(n); ++i) {
            const PlayerRecordEntry r = ReadPlayerRecord(p, n, i);
            FUZZ_CHECK(r.name.size() <= 20);
            CheckInside(r.name, p, n);
        }
        break;
    case MSG_SET_CLOSED: FUZZ_CHECK(ReadSetClosedBody(p, n).ok == (n >= 4)); break;
    default: CheckInside(ReadBodyText(p, n), p, n); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t id = kFrameworkFuzzIds[data[0] % kFrameworkFuzzIdCount];
    const std::vector<uint8_t> body(data + 1, data + size);
    ReadBody(id, body.empty() ? nullptr : body.data(), body.size());
    return 0;
}
