// Byte-level builders of messages for the tests of the framing, login and framework-body
// cores and for the seeds of their fuzz targets. They write the wire form by hand, so they
// can also write what a lying peer sends (a length that does not match its body).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBytes(Bytes& out, std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
// A text field of exactly size bytes, zero-padded (not terminated when the text fills it).
inline void PutField(Bytes& out, std::string_view text, size_t size)
{
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}
inline void PutText(Bytes& out, std::string_view text)
{
    PutBytes(out, text);
    out.push_back(0);
}

// A message whose header declares declaredLength, followed by the body as given.
inline Bytes RawMessage(uint32_t id, uint32_t extra, const Bytes& body, uint32_t declaredLength)
{
    Bytes out;
    PutU32(out, id);
    PutU32(out, declaredLength);
    if (id & 0x80000000u)
        PutU32(out, extra);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
inline Bytes WireMessage(uint32_t id, uint32_t extra, const Bytes& body)
{
    return RawMessage(id, extra, body, uint32_t(body.size()));
}

// The 108-byte login request body as the wire carries it.
inline Bytes LoginRequestBytes(std::string_view user, std::string_view account, std::string_view loginText,
                               uint16_t loginWord, uint16_t seat)
{
    Bytes out;
    PutField(out, user, 20);
    PutField(out, account, 40);
    PutField(out, loginText, 40);
    PutU16(out, loginWord);
    PutU16(out, seat);
    PutU32(out, 0);
    return out;
}

struct SamplePlayer {
    uint16_t seat;
    uint16_t codePage;
    std::string name;
    std::string nick;
};
// An accepted login reply's body; third null leaves the third block out.
inline Bytes LoginReplyBody(const std::vector<SamplePlayer>& players, uint16_t chatValue, std::string_view second,
                            const std::string_view* third)
{
    Bytes out;
    PutU16(out, uint32_t(players.size()));
    PutU16(out, chatValue);
    for (const SamplePlayer& p : players) {
        PutU16(out, p.seat);
        PutU16(out, p.codePage);
        PutField(out, p.name, 20);
        PutField(out, p.nick, 20);
        PutU32(out, 0);
    }
    PutU32(out, uint32_t(second.size()));
    PutBytes(out, second);
    if (third) {
        PutU32(out, uint32_t(third->size()));
        PutBytes(out, *third);
    }
    return out;
}

// A notice body: the fixed fields, then the payload as given (texts and code-page word).
inline Bytes NoticeBytes(int32_t textId, uint32_t style, uint32_t linkButton, int32_t linkFlag, uint32_t closeFlag,
                         uint32_t quitFlag, uint32_t codePageOffset, const Bytes& payload)
{
    Bytes out;
    for (uint32_t v : {uint32_t(textId), style, linkButton, uint32_t(linkFlag), closeFlag, quitFlag, codePageOffset})
        PutU32(out, v);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out;
    for (uint32_t w : words) PutU32(out, w);
    return out;
}
// A name in a 20-byte field, as player records and requests carry it.
inline Bytes Name20(const char* name)
{
    Bytes out;
    PutField(out, name, 20);
    return out;
}
// One 28-byte entry of the per-player records message: name, chat value, number.
inline Bytes PlayerRecord(const char* name, uint32_t chatValue, int32_t number)
{
    Bytes body = Name20(name);
    PutU32(body, chatValue);
    PutU32(body, uint32_t(number));
    return body;
}
// An auto-play state body: kind, the detail's low and high byte, the player's name.
inline Bytes AutoPlayStateBytes(uint16_t kind, const char* name, uint8_t low = 0, uint8_t high = 0)
{
    Bytes body;
    PutU16(body, kind);
    body.push_back(low);
    body.push_back(high);
    PutText(body, name);
    return body;
}
inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes TextBytes(std::string_view text, bool terminated = true)
{
    Bytes out(text.begin(), text.end());
    if (terminated)
        out.push_back(0);
    return out;
}
