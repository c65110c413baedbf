// The remote zuriz: dead reckoning between reports, its board and body drawn cell by cell, its
// two text lines and result marks.
#include "RemoteZuriz.h"

#include <cstdio>

#include "CString.h"

namespace {

// Moves another player's zuriz by guesswork between reports and draws it at a small scale. OnFrame
// gathers phase until a whole cell is due, then tries one step, up to a fixed number of attempts.
// The drawing methods read the state, board and body that the base class holds, and need the turn
// sprites that LoadSkin prepares.
constexpr int kCellSize = 8;
constexpr int kNameStripHeight = 20;
constexpr int kCellPhase = 27;  // a step every three passing ticks
constexpr int kPhaseStep = 9;

}  // namespace

CRemoteZuriz::~CRemoteZuriz() = default;

bool CRemoteZuriz::LoadMap(const char* path) { return CZurizWnd::LoadMap(path); }

void CRemoteZuriz::OnFrame(int)
{
    // Resetting blink keeps a body that was hidden in mid-flash from staying hidden after play
    // ends.
    if (!IsPlaying()) {
        blink = 1;
        return;
    }
    if (!SpeedGate())
        return;
    phase += kPhaseStep;
    if (phase < kCellPhase)
        return;
    phase = 0;
    // Refused attempts count too: the zuriz waits for the report after five of either.
    if (deadReckoning >= kDeadReckoningSteps)
        return;
    // Counted before Step, so that a refused step also uses up an attempt.
    ++deadReckoning;
    if (!Step())
        return;
    // A guessed step that would kill is taken back, so the zuriz does not die on a guess.
    if (IsHeadDead())
        UndoStep();
    blink = (flags & ZF_FLASH) ? !blink : 1;
}

bool CRemoteZuriz::SetFieldOrigin(int x, int y, int, int) { return PlaceBoard(x, y, kCellSize); }

void CRemoteZuriz::GetNameRect(RECT* rect) const
{
    *rect = {originX, originY, originX + viewWidth, originY + kNameStripHeight};
}

void CRemoteZuriz::DrawBoard()
{
    if (state == ZS_READY || state < ZS_MAP_PLACED)
        return;
    for (int x = 0; x < kGridWidth; ++x)
        for (int y = 0; y < kGridHeight; ++y) {
            // The low four bits choose the picture: the wall's on a cell that is not free, the
            // item's on a free one, where 0 draws nothing.
            const int low = CellByte(x, y) & 0x0F;
            if (GetCellType(x, y) != CELL_FREE)
                DrawWallAt(x, y, low, false);
            else if (low)
                DrawItemAt(x, y, low, false);
        }
}

void CRemoteZuriz::DrawBody()
{
    if (state == ZS_READY || state < ZS_MAP_PLACED || !head || blink == 0)
        return;
    TurnSpriteTable turns;
    // The table hands this class's own turn sprites to the shared cell-by-cell drawing.
    for (int part = 0; part < kSpriteParts; ++part)
        for (int i = 0; i < kTurnSprites; ++i) turns[part][i] = &turnSprites[part][i];
    DrawBodyByCells(turns);
}

void CRemoteZuriz::DrawScore()
{
    char upper[64];
    // A negative number brings its own sign, so only the other format adds one: -3 shows as -3, 5
    // as +5 and 0 as +0.
    std::snprintf(upper, sizeof upper, totalScore < 0 ? "%s %d分" : "%s +%d分", KindName(), totalScore);
    char lower[64];
    std::snprintf(lower, sizeof lower, "%s[%s]", nickname, name);
    RenderInfoText(upper, lower, DT_END_ELLIPSIS);
}

void CRemoteZuriz::DrawResult()
{
    if (state != ZS_RESULT)
        return;
    DrawMark(scoreMark, true);
    DrawImageAt(&scoreText, scoreTextRect.left, scoreTextRect.top);
    // The result picks the image, but displayPos picks the place, so a rank appears beside its
    // player's view.
    if (result >= 0 && result < kRankImages && displayPos < kRankImages)
        BlendImageAt(&ranks[result].image, &ranks[result].mask, ranks[displayPos].at.x, ranks[displayPos].at.y);
}

bool CRemoteZuriz::LoadSkin(CPackFile* package, CIniFile* ini)
{
    if (!CZurizWnd::LoadSkin(package, ini))
        return false;
    const char* const parts[kSpriteParts] = {"head", "body", "tail"};
    for (int part = 0; part < kSpriteParts; ++part) {
        char key[32];
        std::snprintf(key, sizeof key, "norm-%s03", parts[part]);
        // Only the first sprite of each group is read from the skin. It must be loaded before
        // MakeTurnSprites, which works from it; the burning group starts at kBurningTurn.
        LoadSkinImage(package, ini, key, &turnSprites[part][0]);
        MakeTurnSprites(&turnSprites[part][0]);
        std::snprintf(key, sizeof key, "burn-%s03", parts[part]);
        LoadSkinImage(package, ini, key, &turnSprites[part][kBurningTurn]);
        MakeTurnSprites(&turnSprites[part][kBurningTurn]);
    }
    return true;
}
