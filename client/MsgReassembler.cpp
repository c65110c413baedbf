// Reassembly of messages at their boundaries (MsgReassembler.h).
#include "MsgReassembler.h"

#include <cstring>

namespace {

constexpr size_t kFirstBlockSize = 64 * 1024;

}  // namespace

bool CMsgReassembler::Room(size_t needed)
{
    if (needed <= message.Size())
        return true;
    size_t grown = message.Size() * 2;
    if (grown < needed)
        grown = needed;
    if (grown > fullSize)
        grown = fullSize;
    return message.Resize(grown);
}

size_t CMsgReassembler::ReadLimit() const
{
    if (state != ReassemblyStatus::NeedMore)
        return 0;
    if (count < kMsgShortHeaderSize)
        return kMsgShortHeaderSize - count;
    return fullSize - count;
}

ReassemblyStatus CMsgReassembler::Refuse(ReassemblyStatus why)
{
    state = why;
    message = MsgFrame();
    return why;
}

ReassemblyStatus CMsgReassembler::Accept(const BYTE* data, size_t n)
{
    if (state != ReassemblyStatus::NeedMore)
        return state;
    if (n > ReadLimit())
        return Refuse(ReassemblyStatus::Overrun);
    if (count < kMsgShortHeaderSize) {
        std::memcpy(lead + count, data, n);
        count += n;
        if (count < kMsgShortHeaderSize)
            return ReassemblyStatus::NeedMore;
        const DWORD id = LoadU32(lead);
        const DWORD length = LoadU32(lead + 4);
        if (length > kMaxMsgBodyLength)
            return Refuse(ReassemblyStatus::BodyTooLong);
        if (IsCompressedMsgId(id) && length < kMinCompressedBodyLength)
            return Refuse(ReassemblyStatus::CompressedTooShort);
        fullSize = MsgHeaderSize(id) + length;
        message = MsgFrame::Allocate(fullSize < kFirstBlockSize ? fullSize : kFirstBlockSize);
        if (message.Empty())
            return Refuse(ReassemblyStatus::OutOfMemory);
        std::memcpy(message.Data(), lead, kMsgShortHeaderSize);
    } else {
        if (!Room(count + n))
            return Refuse(ReassemblyStatus::OutOfMemory);
        std::memcpy(message.Data() + count, data, n);
        count += n;
    }
    if (count < fullSize)
        return ReassemblyStatus::NeedMore;
    state = ReassemblyStatus::Complete;  // nothing more is read until the message is taken
    return ReassemblyStatus::Complete;
}

MsgFrame CMsgReassembler::TakeMessage()
{
    if (state != ReassemblyStatus::Complete)
        return {};
    MsgFrame out = std::move(message);
    count = fullSize = 0;
    state = ReassemblyStatus::NeedMore;
    return out;
}

void CMsgReassembler::Reset()
{
    message = MsgFrame();
    count = fullSize = 0;
    state = ReassemblyStatus::NeedMore;
}
