// Times the main window's composition of one frame (ComposeFrame, as the game timer runs it)
// on the built skin, side by side with a plain copy of the 960,000-byte frame in the same
// run: a round of four seats on a map with walls, items, a fire and a door, 40-segment
// bodies, the own zuriz invincible with its head on fire, two items flying and one hitting,
// the clock and the own-status animation running; then under a countdown picture, then with
// the results. The goal: every frame line within 10x the copy. Copying the finished back
// buffer to the (hidden) window is shown beside them, outside the goal.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MapText.h"
#include "PropEffect.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

CZurizApp theApp;

namespace {

constexpr int kRounds = 200;
constexpr int kFrameMs = 40;
constexpr double kGoal = 10.0;
constexpr int kBodyLength = 40;

struct Cell {
    int x, y;
};

// Direction from a to the next cell b: 0 up, 1 left, 2 down, 3 right.
int DirectionTo(Cell a, Cell b) { return b.x > a.x ? 3 : b.x < a.x ? 1 : b.y > a.y ? 2 : 0; }

// Forty cells from the tail to the head, winding over four rows of ten.
std::vector<Cell> BodyPath()
{
    std::vector<Cell> path;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 10; ++i) path.push_back({row % 2 ? 11 - i : 2 + i, 11 - row});
    return path;
}

// The map holds the tail's first `nodes` cells as its zuriz (head first); walls along the
// top, a fire and a door.
std::string BenchMap(const std::vector<Cell>& path, int nodes)
{
    std::string text = Lines({"[Maps]", "Name=Bench", "[Datas]", "Row01=3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3",
                              "Row03=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,3", "Row06=3,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3",
                              "[Balks]", "Balk001=6,14,9,0,1,2", "Balk002=4,5,4,0,1,2", "[Zuriz]"});
    for (int n = 0; n < nodes; ++n) {
        const int k = nodes - 1 - n;
        const int dir = DirectionTo(path[k > 0 ? k - 1 : 0], path[k > 0 ? k : 1]);
        text += "Zuriz" + std::to_string(n + 1) + "=" + std::to_string(path[k].x) + "," + std::to_string(path[k].y) +
                "," + std::to_string(dir) + "\r\n";
    }
    return text;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool whole = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && whole;
}

// Places the map, starts the round and walks the body out to its whole length.
bool PlayRound(CZurizWnd* view, const std::string& mapPath, const std::vector<Cell>& path, int mapNodes)
{
    if (!view->LoadMap(mapPath.c_str()) || !view->Go())
        return false;
    view->Grow(int(path.size()) - mapNodes, 0);
    for (size_t k = size_t(mapNodes); k < path.size(); ++k) {
        const int dir = DirectionTo(path[k - 1], path[k]);
        const ZurizSegment* head = view->GetHeadSegment();
        if (head && head->departure != dir && !view->SyncTo(path[k - 1].x, path[k - 1].y, dir))
            return false;
        if (!view->Step())
            return false;
    }
    view->SetCellItem(15, 2, PROP_SPEEDUP);
    view->SetCellItem(8, 5, PROP_WATER);
    view->SetCellItem(3, 6, PROP_HEADFIRE);
    return view->GetLength() == kBodyLength;
}

// Two items in flight and one hitting its target, made new for every frame.
void ThrowItems(CZurizDlg& dialog)
{
    dialog.ClearFlyingEffects();
    const struct {
        int from, to, kind, flown;
    } throws[] = {{1, 2, PROP_SPEEDUP, 200}, {2, 0, PROP_WATER, 120}, {3, 1, PROP_FLASH, -1}};
    for (const auto& t : throws) {
        CPropEffect* effect = new CPropEffect(&dialog, uint8_t(t.from), uint8_t(t.to), t.from, t.to, uint8_t(t.kind));
        effect->Start();
        // -1: on until it hits (bounded: the window is 800 pixels wide, flown at 1 ms a pixel).
        for (int ms = 0; t.flown < 0 ? effect->GetState() != CPropEffect::kHit && ms < 5000 : ms < t.flown; ms += 20)
            effect->Step(20);
        dialog.AddFlyingEffect(effect);
    }
}

double Now()
{
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * 1e9 / double(frequency.QuadPart);
}

struct Timing {
    double ns = 0, copyNs = 0;
};

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// kRounds frames, each timed beside one copy of the frame's bytes; prepare runs untimed. The
// medians, so that the other work of a shared machine does not count.
template <class Prepare, class Run>
Timing TimeFrames(Prepare prepare, Run run)
{
    static std::vector<BYTE> from(size_t(kWindowWidth) * kWindowHeight * 2, 1), to(from.size());
    std::vector<double> runs, copies;
    prepare();
    run();  // warm the caches
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        double start = Now();
        run();
        runs.push_back(Now() - start);
        start = Now();
        std::memcpy(to.data(), from.data(), from.size());
        asm volatile("" ::: "memory");
        copies.push_back(Now() - start);
    }
    return {Median(runs), Median(copies)};
}

}  // namespace

int main()
{
    char folder[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, folder, MAX_PATH);
    if (char* slash = std::strrchr(folder, '\\'))
        *slash = 0;
    HMODULE resources =
        LoadLibraryExA((std::string(folder) + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!resources) {
        std::fprintf(stderr, "frame_bench: Zuriz_Res.dll is not beside the program\n");
        return 2;
    }
    AfxSetResourceHandle(resources);

    // An offline practice round at seat 0 with all four seats taken.
    theApp.m_online = 0;
    theApp.m_initialised = 1;
    theApp.m_mySeat = 0;
    for (int i = 0; i < kSeatCount; ++i) {
        SeatInfo& seat = theApp.m_seats[i];
        seat.seat = BYTE(i);
        seat.occupied = 1;
        seat.displayPos = BYTE(i);
        std::snprintf(seat.name, sizeof seat.name, "bench%d", i);
        std::snprintf(seat.nickname, sizeof seat.nickname, "Bench %d", i);
    }
    CZurizDlg dialog;
    if (!dialog.Create(CZurizDlg::kTemplateId, nullptr)) {
        std::fprintf(stderr, "frame_bench: the main dialog could not be made\n");
        return 2;
    }
    dialog.ShowWindow(SW_HIDE);

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string mapPath = std::string(temp) + "frame_bench.map";
    const std::vector<Cell> path = BodyPath();
    constexpr int kMapNodes = 15;
    if (!WriteFile(mapPath, BenchMap(path, kMapNodes))) {
        std::fprintf(stderr, "frame_bench: cannot write %s\n", mapPath.c_str());
        return 2;
    }
    for (int i = 0; i < kSeatCount; ++i)
        if (!PlayRound(dialog.SeatView(i), mapPath, path, kMapNodes)) {
            std::fprintf(stderr, "frame_bench: seat %d could not be set playing\n", i);
            return 2;
        }
    DeleteFileA(mapPath.c_str());
    dialog.SeatView(0)->SetFlags(ZF_INVINCIBLE | ZF_HEADFIRE);
    dialog.Clock().Start();
    dialog.SetTagAnimation(1);

    const auto compose = [&] { dialog.ComposeFrame(kFrameMs, true); };
    const auto play = [&] { ThrowItems(dialog); };
    int picture = 0;
    const auto countdown = [&] {
        ThrowItems(dialog);
        dialog.ShowCountdownPicture(picture++ % CZurizDlg::kCountdownPictures);
    };
    struct Line {
        const char* name;
        Timing t;
        bool goal;
    };
    std::vector<Line> lines;
    lines.push_back({"frame-play", TimeFrames(play, compose), true});
    lines.push_back({"frame-countdown", TimeFrames(countdown, compose), true});
    dialog.ShowCountdownPicture(-1);
    for (int i = 0; i < kSeatCount; ++i) dialog.SeatView(i)->SetResult(i, 40 - 10 * i, TRUE);
    dialog.SetTagAnimation(2);
    lines.push_back({"frame-results", TimeFrames(play, compose), true});
    lines.push_back({"window-copy", TimeFrames([] {}, [&] { dialog.ShowOnWindow(); }), false});
    dialog.DestroyWindow();

    double copy = 0;
    for (const Line& l : lines) copy += l.t.copyNs;
    copy /= double(lines.size());
    std::printf("%-16s %12s %8s\n", "operation", "ns/frame", "x memcpy");
    std::printf("%-16s %12.0f %8.2f\n", "memcpy", copy, 1.0);
    bool met = true;
    for (const Line& l : lines) {
        const double ratio = l.t.ns / l.t.copyNs;
        if (l.goal)
            met = met && ratio <= kGoal;
        std::printf("%-16s %12.0f %8.2f%s\n", l.name, l.t.ns, ratio, l.goal ? "" : "  (outside the goal)");
    }
    std::printf("goal: every frame line <= %.0fx memcpy: %s\n", kGoal, met ? "met" : "missed");
    return 0;
}
