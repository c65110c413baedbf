// The local zuriz's reports, taken where they leave for the server, against a hand-written
// round (local_sends.txt beside the test program: map, beans, keys, items and the expected
// messages tick by tick). Window-free.
#include "LocalFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Entries of the multimap with the same tick keep their insertion order, so several actions in one
// tick run in the order of their lines.
struct Fixture {
    int seat = 0;
    std::string map;
    std::vector<BeanEntry> beans;
    std::multimap<int, std::vector<std::string>> actions;  // tick -> words after "do T"
    int ticks = 0;
    std::vector<std::string> expected;  // "T NAME fields"
};

// Without a '#', find gives npos and substr keeps the whole line. Trailing blanks must go because
// expected messages are compared as exact text.
std::string StripComment(const std::string& line)
{
    std::string text = line.substr(0, line.find('#'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// False means only that the file could not be opened. An unknown line fails the test but reading
// goes on, so one run names all of them.
bool ReadFixture(const std::string& path, Fixture* f)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string raw; std::getline(in, raw);) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Handled before comments are stripped, so a '#' or trailing blank in a map line survives.
        // "map [Datas]" appends "[Datas]" and a CRLF.
        if (raw.compare(0, 4, "map ") == 0) {
            f->map += raw.substr(4) + "\r\n";
            continue;
        }
        std::istringstream words(StripComment(raw));
        std::string word;
        // Blank lines and lines holding only a comment end here.
        if (!(words >> word))
            continue;
        if (word == "seat") {
            words >> f->seat;
        } else if (word == "bean") {
            // Read as int, since extracting into a BYTE would take one character: "12" would give
            // the code of '1'.
            int x, y, kind;
            words >> x >> y >> kind;
            f->beans.push_back({static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(kind)});
        } else if (word == "do") {
            int tick;
            words >> tick;
            // "do 5 key 2" is stored under tick 5 as the words "key" and "2".
            std::vector<std::string> rest;
            for (std::string w; words >> w;) rest.push_back(w);
            f->actions.emplace(tick, rest);
        } else if (word == "ticks") {
            words >> f->ticks;
        } else if (word == "send") {
            std::string rest;
            // std::ws drops the blanks after "send", so the text starts with the tick number.
            // Blanks between the fields are kept and must be single to match Describe.
            std::getline(words >> std::ws, rest);
            f->expected.push_back(rest);
        } else {
            ADD_FAILURE() << "unknown fixture line: " << raw;
        }
    }
    return true;
}

// A sent message as the fixture writes it: its name and body fields in order.
std::string Describe(const SentMessage& m)
{
    std::ostringstream out;
    // Each field gets a leading blank, so no separator trails. Braces refuse narrowing
    // conversions, so a field that may not fit an int needs a cast, as in GM_BALK_STATE.
    auto put = [&](std::initializer_list<int> fields) {
        for (int v : fields) out << ' ' << v;
    };
    switch (m.id) {
    case GM_HEAD_POS: {
        auto b = m.As<GmHeadPos>();
        out << "GM_HEAD_POS";
        put({b.seat, b.x, b.y, b.direction});
        break;
    }
    case GM_ZURIZ_DEAD: {
        auto b = m.As<GmZurizDead>();
        out << "GM_ZURIZ_DEAD";
        put({b.seat, b.x, b.y, b.direction});
        break;
    }
    // The fields follow no common order: here the kind comes first and the seat last. The
    // fixture's lines must use the order given to put.
    case GM_BEAN_EATEN: {
        auto b = m.As<GmBeanEaten>();
        out << "GM_BEAN_EATEN";
        put({b.kind, b.x, b.y, b.seat});
        break;
    }
    case GM_ITEM_TAKEN: {
        auto b = m.As<GmItemTaken>();
        out << "GM_ITEM_TAKEN";
        put({b.seat, b.item, b.x, b.y});
        break;
    }
    case GM_FLAGS: {
        auto b = m.As<GmFlags>();
        out << "GM_FLAGS";
        put({b.seat, b.flags});
        break;
    }
    case GM_SPEED: {
        auto b = m.As<GmSpeed>();
        out << "GM_SPEED";
        put({b.seat, b.speed});
        break;
    }
    case GM_LENGTH_DELTA: {
        auto b = m.As<GmLengthDelta>();
        out << "GM_LENGTH_DELTA";
        put({b.seat, b.change, b.balkKind});
        break;
    }
    case GM_EFFECT_END: {
        auto b = m.As<GmEffectEnd>();
        out << "GM_EFFECT_END";
        put({b.seat, b.item});
        break;
    }
    case GM_BEAN_PLACED: {
        auto b = m.As<GmBeanPlaced>();
        out << "GM_BEAN_PLACED";
        put({b.x, b.y, b.item, b.seat});
        break;
    }
    case GM_BALK_STATE: {
        auto b = m.As<GmBalkState>();
        out << "GM_BALK_STATE";
        put({b.seat, static_cast<int>(b.number), static_cast<int>(b.state)});
        break;
    }
    // A message without a case still yields a line, so it shows up as a mismatch instead of
    // vanishing.
    default: out << "id 0x" << std::hex << m.id; break;
    }
    return out.str();
}

// The ASSERT needs a void function and leaves only this one; the round goes on. A missing or
// non-numeric operand throws from at or stoi.
void RunAction(TestLocal& z, const std::vector<std::string>& words)
{
    ASSERT_FALSE(words.empty());
    if (words[0] == "key") {
        z.QueueTurn(std::stoi(words.at(1)), 0);
    } else if (words[0] == "item") {
        EffectRecord r{};
        r.kind = std::stoi(words.at(1));
        // The record needs a duration that the fixture does not give: 5 seconds for
        // PROP_PERSISTADD5, 10 for any other kind.
        r.seconds = r.kind == PROP_PERSISTADD5 ? 5 : 10;
        z.AddEffect(&r);
    } else if (words[0] == "second") {
        // The test passes seconds on only where the fixture asks for one, independently of the
        // frames.
        z.OnSecond(0);
    } else {
        ADD_FAILURE() << "unknown action " << words[0];
    }
}

TEST(LocalZurizSends, MatchTheHandWrittenRound)
{
    char folder[260] = {};
    GetExeFolder(folder);
    Fixture f;
    ASSERT_TRUE(ReadFixture(std::string(folder) + "\\local_sends.txt", &f));
    // Without a "ticks" line the loop would not run, and a fixture with no "send" lines would then
    // pass on two empty lists.
    ASSERT_GT(f.ticks, 0);

    TestLocal z(static_cast<BYTE>(f.seat));
    LoadViewMap(z, f.map);
    SetBeans(z, f.beans);
    ASSERT_TRUE(z.Go());

    std::vector<std::string> actual;
    for (int tick = 1; tick <= f.ticks; ++tick) {
        // Taken before the actions, so messages they send at once count for this tick. Whatever Go
        // sent lies before the first mark and is left out.
        size_t before = z.recorder.sent.size();
        auto range = f.actions.equal_range(tick);
        // Actions come before the frame, so a key queued for tick 5 is already waiting when that
        // tick's OnFrame runs.
        for (auto it = range.first; it != range.second; ++it) RunAction(z, it->second);
        z.OnFrame(0);
        for (size_t i = before; i < z.recorder.sent.size(); ++i)
            actual.push_back(std::to_string(tick) + " " + Describe(z.recorder.sent[i]));
    }
    // Compares the whole lists, so an extra, missing, late or reordered message fails. A head
    // report in tick 3 reads like "3 GM_HEAD_POS 1 10 6 4": tick, name, seat, x, y, direction.
    EXPECT_EQ(f.expected, actual);
}

}  // namespace
