// CMsgReassembler: whole messages out of a byte stream that arrives in pieces of any size.
// Portable core. The reads it asks for never pass a message boundary: up to the 8 bytes of
// id and body length first, then up to the end of that message; the declared length is
// checked there, before anything is allocated for the body. The block grows by doubling as
// the body arrives, so a peer that announces a long body and sends little holds little.
#pragma once
#include <cstddef>

#include "MsgFrame.h"

enum class ReassemblyStatus {
    NeedMore,            // the message is not complete yet
    Complete,            // TakeMessage() hands it over
    BodyTooLong,         // the declared body length is over kMaxMsgBodyLength
    CompressedTooShort,  // a compressed body shorter than its plain length word
    OutOfMemory,
    Overrun,  // the caller gave more than ReadLimit() bytes
};

class CMsgReassembler {
public:
    // The most bytes to read now: 0 while a complete message waits to be taken or after a
    // refusal (the stream is then state: Reset() before reuse).
    size_t ReadLimit() const;
    // Takes n bytes, at most ReadLimit().
    ReassemblyStatus Accept(const BYTE* data, size_t n);
    // The complete message; the reassembler starts the next one.
    MsgFrame TakeMessage();
    void Reset();

    size_t Buffered() const { return count; }
    // Header size + body length once the length is known, else 0.
    size_t FullSize() const { return fullSize; }

    // Splits a chunk of any size at the message boundaries and calls onMessage(MsgFrame&&) for
    // each whole message; stops at the first refusal and returns it, else NeedMore.
    template <typename OnMessage>
    ReassemblyStatus Feed(const BYTE* data, size_t n, OnMessage&& onMessage)
    {
        while (n > 0) {
            const size_t limit = ReadLimit();
            if (limit == 0)
                return state;
            const size_t take = n < limit ? n : limit;
            const ReassemblyStatus status = Accept(data, take);
            data += take;
            n -= take;
            if (status == ReassemblyStatus::Complete)
                onMessage(TakeMessage());
            else if (status != ReassemblyStatus::NeedMore)
                return status;
        }
        return ReassemblyStatus::NeedMore;
    }

private:
    ReassemblyStatus Refuse(ReassemblyStatus why);
    bool Room(size_t needed);

    BYTE lead[kMsgShortHeaderSize] = {};  // id and length, until the message's block exists
    MsgFrame message;
    size_t count = 0;
    size_t fullSize = 0;
    ReassemblyStatus state = ReassemblyStatus::NeedMore;  // Complete, or the refusal that broke it
};
