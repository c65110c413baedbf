// A view with its owner recorded: what it sent (id and body), which sounds it played, and
// whether the user only looks on. Window-free.
#pragma once
#include "GameMessages.h"
#include "GameLog.h"
#include "MapText.h"
#include "ZurizFixture.h"
#include "ZurizWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct SentMessage {
    DWORD id;
    std::vector<BYTE> body;
    template <class Body>
    Body As() const
    {
        Body b{};
        EXPECT_EQ(sizeof(Body), body.size());
        memcpy(&b, body.data(), body.size() < sizeof b ? body.size() : sizeof b);
        return b;
    }
};

class RecordingOwner : public CZurizViewOwner {
public:
    BOOL SendGameMsg(MsgHeader* message) override
    {
        const BYTE* body = reinterpret_cast<const BYTE*>(message) + MsgHeaderSize(message->id);
        sent.push_back({message->id, std::vector<BYTE>(body, body + message->length)});
        return TRUE;
    }
    void PlaySoundEvent(int event, BOOL looped) override { sounds.emplace_back(event, looped != FALSE); }
    void StopSoundEvent(int event) override { stopped.push_back(event); }
    BOOL IsLookerOn() override { return lookerOn; }

    std::vector<SentMessage> sent;
    std::vector<std::pair<int, bool>> sounds;
    std::vector<int> stopped;
    BOOL lookerOn = FALSE;
};

class TestView : public CZurizWnd {
public:
    explicit TestView(bool local = false) : local(local)
    {
        SetOwner(&recorder);
        SetNames("Ann", "Annie");
    }
    bool IsLocal() override { return local; }
    void Turn(int direction) { head->requested = static_cast<BYTE>(direction); }
    void SetPhase(int p) { phase = p; }
    void SetEffectFlags(WORD f) { flags = f; }
    std::vector<std::pair<int, int>> Body() const { return BodyCells(*this); }
    int NodesBehindTail() const { return NodesBehind(*this); }
    using CZurizWnd::DrawImageAt;  // a base colour under what a test draws
    bool local;
    RecordingOwner recorder;
};

// Loads the map text through the view's LoadMap, from a file beside the test program.
inline void LoadViewMap(CZurizWnd& v, const std::string& text)
{
    char folder[260] = {};
    GetExeFolder(folder);
    // One name per test program: the views' test programs run side by side in one folder.
    std::string path = std::string(folder) + "\\view_map" + std::to_string(GetCurrentProcessId()) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    v.SetState(ZS_SEATED);
    ASSERT_TRUE(v.LoadMap(path.c_str()));
    remove(path.c_str());
}
