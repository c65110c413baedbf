// CZurizWnd's drawing: its canvases, its skin section with the sprites made from it, the frame
// in its fixed order, the panel, the text images and the obstacles. Rests on CKOMemBitmap's
// blitters and GDI text in a memory device context.
#include "ZurizWnd.h"

#include <cstdio>

#include "CString.h"
#include "GameImages.h"
#include "GdiHandles.h"
#include "IniFile.h"
#include "MessageFunctions.h"
#include "SkinValues.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const WORD kMagenta565 = CKOMemBitmap::RGBTo565(RGB(255, 0, 255));
const COLORREF kInfoColour = RGB(163, 214, 244);
constexpr int kOverlayAlpha = 128;
constexpr int kHalfAlpha = 128;
// Score text lines: the name, then the score above, at or below zero.
constexpr UINT kNameText = 57795, kScoreAbove = 57669, kScoreZero = 57813, kScoreBelow = 57670;

// T[departure + 4 * arrival]: rows by arrival, columns by departure.
const int kTurnTable[16] = {
    0, 4, 0, 3,  // arrival up
    2, 0, 7, 0,  // arrival left
    0, 1, 0, 6,  // arrival down
    5, 0, 0, 0,  // arrival right
};

bool IsDirection(int d) { return d >= DIR_UP && d <= DIR_RIGHT; }

enum class Turn { Left, Right, Mirror };

// made := source turned or mirrored, keyed on its top-left pixel; empty for an empty source.
void MakeFrom(const CKOMemBitmap& source, CKOMemBitmap* made, Turn how)
{
    made->Destroy();
    if (!source.GetBits())
        return;
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool swap = how != Turn::Mirror;
    if (!made->Create(swap ? h : w, swap ? w : h))
        return;
    if (how == Turn::Left)
        made->BltRotateLeft(&source, nullptr, 0, 0);
    else if (how == Turn::Right)
        made->BltRotateRight(&source, nullptr, 0, 0);
    else
        made->BltMirror(&source, nullptr, 0, 0);
    made->SetColorKeyFromFirstPixel();
}

void KeyedAt(CKOMemBitmap* target, const CKOMemBitmap* image, int x, int y)
{
    if (target && image && image->GetBits())
        target->BltKeyed(image, nullptr, x, y);
}

// A canvas of the size, all magenta and keyed on it; empty for a size below 1.
void MakeKeyedCanvas(CKOMemBitmap* image, int width, int height)
{
    image->Destroy();
    if (width < 1 || height < 1 || !image->Create(width, height))
        return;
    image->FillRect(0, 0, width, height, kMagenta565);
    image->SetColorKey(kMagenta);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

int TurnOrientation(int departure, int arrival)
{
    if (!IsDirection(departure) || !IsDirection(arrival))
        return 0;
    return kTurnTable[departure + 4 * arrival];
}

void MakeStraightSprites(CKOMemBitmap* images)
{
    for (int i = 1; i < 4; ++i) MakeFrom(images[i - 1], &images[i], Turn::Left);
}

void MakeTurnSprites(CKOMemBitmap* images)
{
    for (int i = 1; i < 4; ++i) MakeFrom(images[i - 1], &images[i], Turn::Right);
    MakeFrom(images[3], &images[4], Turn::Mirror);
    for (int i = 5; i < 8; ++i) MakeFrom(images[i - 1], &images[i], Turn::Right);
}

// --- Canvases ------------------------------------------------------------------------------

void CZurizWnd::SetViewRect(int x, int y, int width, int height)
{
    viewRect = {x, y, x + width, y + height};
    MakeKeyedCanvas(&background, width, height);
    MakeKeyedCanvas(&canvas, width, height);
}

void CZurizWnd::BlitTo(CKOMemBitmap* target) const { KeyedAt(target, &canvas, viewRect.left, viewRect.top); }

void CZurizWnd::OffsetByView(RECT* rect) const { ::OffsetRect(rect, viewRect.left, viewRect.top); }

void CZurizWnd::GetBoardRect(RECT* rect) const
{
    *rect = {originX, originY, originX + viewWidth, originY + viewHeight};
}

void CZurizWnd::GetPhasedCellRect(int x, int y, int direction, int offset, RECT* rect)
{
    GetCellRect(x, y, rect);
    const int dx[4] = {0, -offset, 0, offset};
    const int dy[4] = {-offset, 0, offset, 0};
    if (IsDirection(direction))
        ::OffsetRect(rect, dx[direction], dy[direction]);
}

void CZurizWnd::GetHeadPixel(int* x, int* y, int* width, int* height)
{
    if (!head)
        return;
    RECT r;
    if (IsOwnZuriz())
        GetPhasedCellRect(head->x, head->y, head->departure, phase, &r);
    else
        GetCellRect(head->x, head->y, &r);
    *x = r.left;
    *y = r.top;
    *width = cellWidth;
    *height = cellHeight;
}

void CZurizWnd::SetAvatarPicture(const CKOMemBitmap* picture)
{
    if (!picture || !picture->GetBits() || !avatar.GetBits())
        return;
    // The picture's own key is left alone: a copy takes its top-left pixel as the key.
    CKOMemBitmap copy;
    if (!copy.Create(picture->GetWidth(), picture->GetHeight()))
        return;
    copy.Blt(picture, nullptr, 0, 0);
    copy.SetColorKeyFromFirstPixel();
    avatar.BltKeyed(&copy, nullptr, 0, 0);
}

// --- Skin ----------------------------------------------------------------------------------

const char* CZurizWnd::SkinSection() { return IsLocal() ? "LZuriz" : "RZuriz"; }

std::string CZurizWnd::SkinKey(CIniFile* ini, const char* key) { return SkinValue(ini, SkinSection(), key); }

bool CZurizWnd::LoadSkinImage(CPackFile* package, CIniFile* ini, const char* key, CKOMemBitmap* image)
{
    return LoadPackageImage(package, SkinKey(ini, key).c_str(), image, kLogSource, kLogLine) != FALSE;
}

void CZurizWnd::LoadSkinMark(CPackFile* package, CIniFile* ini, const char* key, const char* maskKey, ViewMark* mark)
{
    char name[MAX_PATH] = {};
    RECT place = {};
    SplitImageSpec(SkinKey(ini, key).c_str(), name, sizeof name, &place, ',');
    LoadPackageImage(package, name, &mark->image, kLogSource, kLogLine);
    mark->at = {place.left, place.top};
    mark->mask.Destroy();
    if (!maskKey)
        return;
    // A mask is named alone or as a spec whose numbers are not used.
    SplitImageSpec(SkinKey(ini, maskKey).c_str(), name, sizeof name, &place, ',');
    LoadPackageImage(package, name, &mark->mask, kLogSource, kLogLine);
}

void CZurizWnd::LoadSkinGif(CPackFile* package, CIniFile* ini, const char* key, CFrameList* list)
{
    const std::vector<BYTE> bytes = ReadPackageBytes(package, SkinKey(ini, key).c_str());
    list->Free();
    if (!bytes.empty())
        list->LoadGif(bytes.data(), int(bytes.size()));
}

RECT CZurizWnd::SkinRect(CIniFile* ini, const char* key)
{
    RECT r = {};
    ParseIntList(SkinKey(ini, key).c_str(), &r, ',');
    return r;
}

bool CZurizWnd::LoadSkin(CPackFile* package, CIniFile* ini)
{
    if (!package || !ini)
        return false;
    char key[32];
    const char* const parts[kSpriteParts] = {"head", "body", "tail"};
    for (int part = 0; part < kSpriteParts; ++part) {
        std::snprintf(key, sizeof key, "norm-%s", parts[part]);
        LoadSkinImage(package, ini, key, &straight[part][0]);
        MakeStraightSprites(&straight[part][0]);
        std::snprintf(key, sizeof key, "burn-%s", parts[part]);
        LoadSkinImage(package, ini, key, &straight[part][kBurningStraight]);
        MakeStraightSprites(&straight[part][kBurningStraight]);
    }
    for (int i = 0; i < kBoardBacks; ++i) {
        std::snprintf(key, sizeof key, "back%d", i);
        LoadSkinImage(package, ini, key, &boardBacks[i]);
    }
    LoadSkinImage(package, ini, "back", &viewBack);
    const RECT seatRect = SkinRect(ini, "SeatRect");
    seatPoint = {seatRect.left, seatRect.top};
    for (int i = 0; i < kRankImages; ++i) {
        char maskKey[32];
        std::snprintf(key, sizeof key, "Rank%d", i + 1);
        std::snprintf(maskKey, sizeof maskKey, "Rank%dM", i + 1);
        LoadSkinMark(package, ini, key, maskKey, &ranks[i]);
    }
    for (int i = 0; i < kSeatBadges; ++i) {
        std::snprintf(key, sizeof key, "Seat%d", i + 1);
        LoadSkinImage(package, ini, key, &seatBadges[i]);
    }
    LoadSkinImage(package, ini, "propchannel", &itemChannel);
    for (int i = 1; i < kItemImages; ++i) {
        std::snprintf(key, sizeof key, "prop%02d", i);
        LoadSkinImage(package, ini, key, &items[i]);
    }
    for (int i = 0; i < kWallImages; ++i) {
        std::snprintf(key, sizeof key, "wall%02d", i + 1);
        LoadSkinImage(package, ini, key, &walls[i]);
    }
    std::snprintf(key, sizeof key, "AvatarRect%d", displayPos);
    avatarRect = SkinRect(ini, key);
    MakeKeyedCanvas(&avatar, Width(avatarRect), Height(avatarRect));
    LoadSkinMark(package, ini, "Score", "ScoreM", &scoreMark);
    scoreTextRect = SkinRect(ini, "ScoreText");
    MakeKeyedCanvas(&scoreText, Width(scoreTextRect), Height(scoreTextRect));
    std::snprintf(key, sizeof key, "GameInfo%d", displayPos);
    infoRect = SkinRect(ini, key);
    MakeKeyedCanvas(&infoText, Width(infoRect), Height(infoRect));
    std::snprintf(key, sizeof key, "GameArea%d", displayPos);
    const RECT area = SkinRect(ini, key);
    SetFieldOrigin(area.left, area.top, 0, 0);
    LoadSkinMark(package, ini, "Ready", "ReadyM", &readyMark);
    LoadSkinMark(package, ini, "GameOver", "GameOverM", &gameOverMark);
    LoadSkinGif(package, ini, "HDoorGif", &doorFrames[0]);
    LoadSkinGif(package, ini, "VDoorGif", &doorFrames[1]);
    LoadSkinImage(package, ini, "HDoorBmp", &doorStills[0]);
    LoadSkinImage(package, ini, "VDoorBmp", &doorStills[1]);
    for (int i = 0; i < 5; ++i) {
        std::snprintf(key, sizeof key, "FireWare%d", i);
        LoadSkinGif(package, ini, key, &fireFrames[i]);
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(key, sizeof key, "HeadFire%d", i + 1);
        LoadSkinGif(package, ini, key, &headFireFrames[i]);
        headFireCursors[i].Attach(&headFireFrames[i]);
    }
    BalkAnimationSet set;
    set.fireCentre = &fireFrames[0];
    for (int i = 0; i < 4; ++i) set.flames[i] = &fireFrames[i + 1];
    set.doors[0] = &doorFrames[0];
    set.doors[1] = &doorFrames[1];
    SetBalkAnimations(set);
    BuildBalkAnimations();
    return true;
}

// --- A frame -------------------------------------------------------------------------------

void CZurizWnd::Animate(int frameMs)
{
    frameTime = frameMs;
    if (canvas.GetBits() && background.GetBits())
        canvas.Blt(&background, nullptr, 0, 0);
    DrawBoard();
    DrawBody();
    UpdateBalks();
    DrawResult();
    DrawReady();
    DrawGameOver();
    DrawEffects();
    DrawEffectEnd();
    if (state != ZS_EMPTY) {
        const int badge = badgeByPosition ? displayPos : seat;
        if (badge >= 0 && badge < kSeatBadges)
            DrawImageAt(&seatBadges[badge], seatPoint.x, seatPoint.y);
    }
    DrawOverlay();
    drawn = 1;
}

void CZurizWnd::DrawPanel()
{
    if (!background.GetBits())
        return;
    background.FillRect(0, 0, background.GetWidth(), background.GetHeight(), kMagenta565);
    if (viewBack.GetBits())
        background.Blt(&viewBack, nullptr, 0, 0);
    if (state == ZS_EMPTY) {
        if (boardBacks[4].GetBits())
            background.Blt(&boardBacks[4], nullptr, originX, originY);
    } else if (state == ZS_SEATED && showHelp) {
        KeyedAt(&background, &helpMark.image, helpMark.at.x, helpMark.at.y);
    } else {
        const int back = team == 'A' ? 0 : team == 'B' ? 1 : 3;
        if (boardBacks[back].GetBits())
            background.Blt(&boardBacks[back], nullptr, originX, originY);
    }
    if (state == ZS_READY || (state == ZS_SEATED && !showHelp))
        KeyedAt(&background, &avatar, avatarRect.left, avatarRect.top);
    DrawScore();
    KeyedAt(&background, &infoText, infoRect.left, infoRect.top);
}

void CZurizWnd::DrawResult()
{
    if (state != ZS_RESULT)
        return;
    DrawMark(scoreMark, false);
    DrawImageAt(&scoreText, scoreTextRect.left, scoreTextRect.top);
    if (result >= 0 && result < kRankImages && displayPos < kRankImages)
        DrawImageAt(&ranks[result].image, ranks[displayPos].at.x, ranks[displayPos].at.y);
}

void CZurizWnd::DrawReady()
{
    if (state == ZS_READY)
        DrawMark(readyMark, false);
}

void CZurizWnd::DrawGameOver()
{
    if (state == ZS_STOPPED)
        DrawMark(gameOverMark, true);
}

void CZurizWnd::DrawOverlay()
{
    if (state != ZS_STOPPED && state != ZS_RESULT)
        return;
    RECT board;
    GetBoardRect(&board);
    canvas.BlendColor(RGB(0, 0, 0), &board, kOverlayAlpha, TRUE);
}

void CZurizWnd::DrawStatusImage() { DrawImageAt(&infoText, infoRect.left, infoRect.top); }

void CZurizWnd::BuildNameBitmap()
{
    CString upper;
    upper.Format(ResourceText(kNameText), name);
    CString lower;
    if (score > 0)
        lower.Format(ResourceText(kScoreAbove), score);
    else if (score == 0)
        lower.Format(ResourceText(kScoreZero), score);
    else
        lower.Format(ResourceText(kScoreBelow), -score);
    RenderTextImage(&scoreText, IsLocal() ? -14 : -12, FW_BOLD, RGB(0, 0, 0), upper, lower, 0);
}

void CZurizWnd::DrawBalk(BalkRecord& balk)
{
    RECT cell;
    GetCellRect(balk.x, balk.y, &cell);
    CFrameCursor* first = balk.animations[0].get();
    const bool active = balk.state == BALK_ACTIVE;
    const CKOMemBitmap* still = &doorStills[balk.orientation == 0 ? 0 : 1];
    if (balk.kind == BALK_FIRE) {
        if (!active) {
            if (first)
                DrawImageAt(first->CurrentImage(), cell.left, cell.top);
            return;
        }
        const int dx[5] = {0, 0, -1, 0, 1};
        const int dy[5] = {0, -1, 0, 1, 0};
        for (int i = 0; i < kBalkAnimationCount; ++i) {
            CFrameCursor* cursor = balk.animations[i].get();
            if (!cursor)
                continue;
            const int x = balk.x + dx[i], y = balk.y + dy[i];
            const int type = GetCellType(x, y);
            if (i == 0 || (IsInsideGrid(x, y) && type != CELL_WALL && type != CELL_DOOR_POST)) {
                RECT at;
                GetCellRect(x, y, &at);
                DrawImageAt(cursor->CurrentImage(), at.left, at.top);
            }
            AdvanceLooping(cursor, frameTime);
        }
        return;
    }
    // A kind-5 door moves while it waits and stands while active; other doors the other way.
    const bool moving = balk.kind == BALK_DOOR_ALWAYS ? !active : active;
    if (!moving) {
        DrawImageAt(still, cell.left, cell.top);
        return;
    }
    if (!first)
        return;
    DrawImageAt(first->CurrentImage(), cell.left, cell.top);
    if (AdvanceLooping(first, frameTime) && balk.kind == BALK_DOOR_ALWAYS)
        PlaySound(SND_BALK_DOOR);
}

// --- Drawing helpers -------------------------------------------------------------------------

void CZurizWnd::DrawImageAt(const CKOMemBitmap* image, int x, int y) { KeyedAt(&canvas, image, x, y); }

void CZurizWnd::DrawImageClipped(const CKOMemBitmap* image, int x, int y, const RECT& clip)
{
    if (!image || !image->GetBits() || !canvas.GetBits() || ::IsRectEmpty(&clip))
        return;
    const RECT old = canvas.GetClipRect();
    canvas.SetClipRect(&clip);
    canvas.BltKeyed(image, nullptr, x, y);
    canvas.SetClipRect(::IsRectEmpty(&old) ? nullptr : &old);
}

void CZurizWnd::BlendImageHalfAt(const CKOMemBitmap* image, int x, int y)
{
    if (image && image->GetBits())
        canvas.AlphaBlt(image, nullptr, x, y, kHalfAlpha);
}

void CZurizWnd::AddImageAt(const CKOMemBitmap* image, int x, int y)
{
    if (image && image->GetBits())
        canvas.AddBlt(image, nullptr, x, y);
}

void CZurizWnd::BlendImageAt(const CKOMemBitmap* image, const CKOMemBitmap* mask, int x, int y)
{
    if (!image || !image->GetBits())
        return;
    if (mask && mask->GetBits())
        canvas.AlphaBltMasked(mask, image, nullptr, x, y);
    else
        DrawImageAt(image, x, y);
}

void CZurizWnd::DrawMark(const ViewMark& mark, bool blended)
{
    if (blended)
        BlendImageAt(&mark.image, &mark.mask, mark.at.x, mark.at.y);
    else
        DrawImageAt(&mark.image, mark.at.x, mark.at.y);
}

POINT CZurizWnd::CellImagePoint(int x, int y, const CKOMemBitmap& image, bool centred)
{
    RECT cell;
    GetCellRect(x, y, &cell);
    if (!centred)
        return {cell.left, cell.top};
    return {cell.left + (cellWidth - image.GetWidth()) / 2, cell.top + (cellHeight - image.GetHeight()) / 2};
}

void CZurizWnd::DrawWallAt(int x, int y, int nibble, bool centred)
{
    if (nibble < 0 || nibble >= kWallImages)
        return;
    const POINT at = CellImagePoint(x, y, walls[nibble], centred);
    DrawImageAt(&walls[nibble], at.x, at.y);
}

void CZurizWnd::DrawItemAt(int x, int y, int item, bool centred)
{
    if (item < 1 || item >= kItemImages)
        return;
    const POINT at = CellImagePoint(x, y, items[item], centred);
    BlendImageAt(&items[item], &itemChannel, at.x, at.y);
}

const CKOMemBitmap* CZurizWnd::StraightSprite(int part, int direction) const
{
    if (part < 0 || part >= kSpriteParts || !IsDirection(direction))
        return nullptr;
    return &straight[part][direction + ((flags & ZF_BURNING) ? kBurningStraight : 0)];
}

int CZurizWnd::PartOf(const ZurizSegment* node, const ZurizSegment* headNode, const ZurizSegment* tailNode)
{
    return node == headNode ? SPRITE_HEAD : node == tailNode ? SPRITE_TAIL : SPRITE_BODY;
}

void CZurizWnd::DrawBodyByCells(const TurnSpriteTable& turns)
{
    if (!head || !tail)
        return;
    const int burning = (flags & ZF_BURNING) ? kBurningTurn : 0;
    for (const ZurizSegment* node = tail; node; node = node->prev) {
        RECT cell;
        GetCellRect(node->x, node->y, &cell);
        const int part = PartOf(node, head, tail);
        const CKOMemBitmap* image = node->departure == node->arrival
                                        ? StraightSprite(part, node->departure)
                                        : turns[part][TurnOrientation(node->departure, node->arrival) + burning];
        DrawImageAt(image, cell.left, cell.top);
        if (node == head)
            break;
    }
    if (!(flags & ZF_HEADFIRE))
        return;
    int x = head->x, y = head->y;
    if (!NextCell(&x, &y, head->departure))
        return;
    RECT front;
    GetCellRect(x, y, &front);
    DrawHeadFire(head->requested, front.left, front.top);
}

void CZurizWnd::DrawHeadFire(int direction, int x, int y)
{
    if (!IsDirection(direction))
        return;
    CFrameCursor* cursor = &headFireCursors[direction];
    DrawImageAt(cursor->CurrentImage(), x, y);
    AdvanceLooping(cursor, frameTime);
}

bool CZurizWnd::AdvanceLooping(CFrameCursor* cursor, int ms)
{
    // An empty animation never plays through.
    if (!cursor || cursor->FrameCount() < 1)
        return false;
    if (!cursor->Advance(ms) || cursor->Next())
        return false;
    cursor->Reset();
    return true;
}

// --- Text images ---------------------------------------------------------------------------

void CZurizWnd::RenderTextImage(CKOMemBitmap* image, int height, int weight, COLORREF colour, const char* upper,
                                const char* lower, UINT extraFormat)
{
    if (!image->GetBits())
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    image->FillRect(0, 0, w, h, kMagenta565);
    const HDC dc = image->GetDC();
    if (!dc)
        return;
    LOGFONTA look = FontLook(owner ? owner->GetViewFont() : nullptr);
    look.lfHeight = height;
    look.lfWidth = 0;
    look.lfWeight = weight;
    // Smoothed edges would mix the text with the key colour.
    look.lfQuality = NONANTIALIASED_QUALITY;
    {
        const GdiObject<HFONT> font(::CreateFontIndirectA(&look));
        const SelectedObject fontIn(dc, font.Get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, colour);
        const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | extraFormat;
        RECT top = {0, 0, w, h / 2};
        RECT bottom = {0, h / 2, w, h};
        if (upper)
            ::DrawTextA(dc, upper, -1, &top, format);
        if (lower)
            ::DrawTextA(dc, lower, -1, &bottom, format);
    }
    image->ReleaseDC(dc);
    image->SetColorKey(kMagenta);
}

void CZurizWnd::RenderInfoText(const char* upper, const char* lower, UINT extraFormat)
{
    RenderTextImage(&infoText, -12, FW_NORMAL, kInfoColour, upper, lower, extraFormat);
}
