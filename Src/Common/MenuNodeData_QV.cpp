/*
 * Stores a menu slide's grid and HTML-page settings as named entries in the frame's property list,
 * and turns them into a grid of linked thumbnails. The descriptor list extends the frame
 * descriptors once per program and is shared by every menu. The constructor writes the starting
 * values through the same by-name setters that the getters read back. LoadFromIni runs the frame
 * load first and then replaces values read as -1. RebuildItems keeps objects 0 and 1, drops
 * everything after them, adds one image under object 1 per later visible node, then places the
 * images in rows and grows the frame to fit.
 */
#include "Src/Common/MenuNodeData_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/PrjVisitorU_QV.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <climits>

namespace {

std::unique_ptr<TPropDescrList> BuildMenuNodeDescriptors()
{
    // The frame list is passed as the base, so a menu has every frame property plus these; each
    // entry added here is marked AlwaysSave.
    auto d = std::make_unique<TPropDescrList>(&TFrameNodeData::FrameNodeDescriptors());
    for (const char *name : {"RowCount", "MenuLeft", "MenuTop", "MenuWidth", "XSpacing", "YSpacing"})
        d->AddInt(QString::fromLatin1(name), true)->AlwaysSave = true;
    d->AddStr(QStringLiteral("LayoutTemplate"), false)->AlwaysSave = true;
    d->AddInt(QStringLiteral("ImageWidthPct"), true)->AlwaysSave = true;
    for (const char *name : {"LabelColor", "DescrColor", "InfoColor"})
        d->AddColor(QString::fromLatin1(name), true)->AlwaysSave = true;
    d->AddInt(QStringLiteral("BorderSize"), true)->AlwaysSave = true;
    return d;
}

}

TPropDescrList &TMenuNodeData::MenuNodeDescriptors()
{
    // A function-local static is initialised once, on the first call, and lives until the program
    // ends; every menu shares this one list.
    static const std::unique_ptr<TPropDescrList> descrs = BuildMenuNodeDescriptors();
    return *descrs;
}

// The base is built with the menu descriptors before these setters run, so every name they look up
// already exists in the list.
TMenuNodeData::TMenuNodeData(TPropValueList *parentProps) : TFrameNodeData(parentProps, &MenuNodeDescriptors())
{
    SetRowCount(3);
    SetMenuLeft(30);
    SetMenuTop(30);
    SetMenuWidth(580);
    SetXSpacing(20);
    SetYSpacing(20);
    SetImageWidthPct(100);
    SetLabelColor(TColor(0));
    SetDescrColor(TColor(0x808080));
    SetInfoColor(TColor(0x00FFFF));
    SetBorderSize(0);
}

// These helpers look a value up by its Latin-1 name on each call; the names passed must match
// those added in BuildMenuNodeDescriptors.
int TMenuNodeData::Int(const char *name) { return Properties().ValueByName(QString::fromLatin1(name))->GetInt(); }
void TMenuNodeData::SetInt(const char *name, int value)
{
    Properties().ValueByName(QString::fromLatin1(name))->SetInt(value);
}
TColor TMenuNodeData::Colour(const char *name) { return Properties().ValueByName(QString::fromLatin1(name))->GetColor(); }
void TMenuNodeData::SetColour(const char *name, TColor value)
{
    Properties().ValueByName(QString::fromLatin1(name))->SetColor(value);
}

int TMenuNodeData::GetRowCount() { return Int("RowCount"); }
int TMenuNodeData::GetMenuLeft() { return Int("MenuLeft"); }
int TMenuNodeData::GetMenuTop() { return Int("MenuTop"); }
int TMenuNodeData::GetMenuWidth() { return Int("MenuWidth"); }
int TMenuNodeData::GetXSpacing() { return Int("XSpacing"); }
int TMenuNodeData::GetYSpacing() { return Int("YSpacing"); }
QString TMenuNodeData::GetLayoutTemplate() { return Properties().ValueByName(QStringLiteral("LayoutTemplate"))->GetStr(); }
int TMenuNodeData::GetImageWidthPct() { return Int("ImageWidthPct"); }
TColor TMenuNodeData::GetLabelColor() { return Colour("LabelColor"); }
TColor TMenuNodeData::GetDescrColor() { return Colour("DescrColor"); }
TColor TMenuNodeData::GetInfoColor() { return Colour("InfoColor"); }
int TMenuNodeData::GetBorderSize() { return Int("BorderSize"); }
void TMenuNodeData::SetRowCount(int value) { SetInt("RowCount", value); }
void TMenuNodeData::SetMenuLeft(int value) { SetInt("MenuLeft", value); }
void TMenuNodeData::SetMenuTop(int value) { SetInt("MenuTop", value); }
void TMenuNodeData::SetMenuWidth(int value) { SetInt("MenuWidth", value); }
void TMenuNodeData::SetXSpacing(int value) { SetInt("XSpacing", value); }
void TMenuNodeData::SetYSpacing(int value) { SetInt("YSpacing", value); }
void TMenuNodeData::SetLayoutTemplate(const QString &value)
{
    Properties().ValueByName(QStringLiteral("LayoutTemplate"))->SetStr(value);
}
void TMenuNodeData::SetImageWidthPct(int value) { SetInt("ImageWidthPct", value); }
void TMenuNodeData::SetLabelColor(TColor value) { SetColour("LabelColor", value); }
void TMenuNodeData::SetDescrColor(TColor value) { SetColour("DescrColor", value); }
void TMenuNodeData::SetInfoColor(TColor value) { SetColour("InfoColor", value); }
void TMenuNodeData::SetBorderSize(int value) { SetInt("BorderSize", value); }

void TMenuNodeData::CreateDefaultObjects()
{
    // With two or more objects the menu is left as it is; with 0 or 1, whatever is there is
    // cleared and MakeDefaultObjects builds the full set.
    if (GetObjectCount() > 1) return;
    Objects().Clear();
    MakeDefaultObjects();
}

std::unique_ptr<TBitmap> TMenuNodeData::CreateBitmap()
{
    // Defaults come first, so the frame bitmap is drawn from at least the default objects.
    CreateDefaultObjects();
    return TFrameNodeData::CreateBitmap();
}

void TMenuNodeData::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx)
{
    TFrameNodeData::LoadFromIni(ini, nodeIdx, convertVersion, objIdx);
    // The base load runs first so these checks see the loaded values; each value read as -1 takes
    // the constructor's default (ImageWidthPct 100, colours 0, BorderSize 0).
    if (GetImageWidthPct() == -1) SetImageWidthPct(100);
    for (const char *name : {"LabelColor", "DescrColor", "InfoColor"})
        if (Colour(name) == TColor(-1)) SetColour(name, TColor(0));
    if (GetBorderSize() == -1) SetBorderSize(0);
}

void TMenuNodeData::Accept(TPrjVisitor &visitor) { visitor.VisitMenuNode(*this); }

void TMenuNodeData::RebuildItems()
{
    while (GetObjectCount() > 2) Objects().DeleteObject(GetObject(GetObjectCount() - 1));
    TPrjData *project = GetProject();
    // Thumbnails are added only with a project and both kept objects present; with fewer than two
    // objects the placement loop below has nothing to place.
    if (project && GetObjectCount() == 2) {
        TQVObject *border = GetObject(1);
        // k starts one past the menu's own index, so only later nodes are linked, in node order,
        // and SetNodeRefIdx records each one's project index.
        for (int k = project->GetItemIndex(this) + 1; k < project->GetNodeCount(); ++k) {
            if (project->GetNode(k)->GetHideInMenu()) continue;
            // Each thumbnail is a child of object 1; the cast relies on AddObject with otImage
            // giving an image object.
            auto *thumb = static_cast<TQVImageObject *>(AddObject(otImage, border));
            thumb->SetVertAlign(1);
            thumb->SetHorzAlign(1);
            thumb->SetWipeGroupIdx(44);
            thumb->SetWipeIdx(4);
            thumb->SetNodeRefIdx(k);
        }
    }
    // Fewer than one thumbnail per row has no cell size. The grid comes from
    // the file: it is computed in 64 bits and each place held to int, so
    // hostile counts and spacings give a far-off grid, never an overflow.
    const auto toInt = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    const int64_t rows = std::max(1, GetRowCount());
    const int64_t xSpacing = GetXSpacing(), ySpacing = GetYSpacing();
    // With the defaults: (580 - 20 * 3) / 3 = 520 / 3 = 173 per square cell.
    const int cell = toInt((int64_t(GetMenuWidth()) - xSpacing * rows) / rows);
    // The slide grows to hold its grid, but no larger than a slide may be, on
    // a side and in all (a slide grown to the widest leaves the least height):
    // thumbnails beyond are drawn as far as the slide shows them. Cells of no
    // size (spacings wider than the menu) show nothing to grow for: their
    // spacings alone made a slide of the largest size, blank.
    const auto grown = [cell](int side, int other, int64_t needed) {
        // Cells of 0 or less leave the side unchanged; otherwise needed is capped at
        // LargestFrameSide(other), and std::max makes the side only grow.
        if (cell <= 0) return side;
        return std::max(side, int(std::clamp<int64_t>(needed, INT_MIN, LargestFrameSide(other))));
    };
    for (int i = 2; i < GetObjectCount(); ++i) {
        // Thumbnail t goes in column t % rows and row t / rows; with the defaults, t = 4 gives
        // left = 193 * 1 + 30 = 223 and top = 193 * 1 + 30 = 223.
        const int64_t t = i - 2;
        TQVObject *thumb = GetObject(i);
        thumb->SetLeft(toInt((cell + xSpacing) * (t % rows) + GetMenuLeft()));
        thumb->SetTop(toInt((cell + ySpacing) * (t / rows) + GetMenuTop()));
        thumb->SetWidth(cell);
        thumb->SetHeight(cell);
        // Width is grown first, and the height call reads the grown width for its cap. With the
        // defaults, t = 2 needs 416 + 173 + 20 = 609 across.
        SetFrameWidth(grown(GetFrameWidth(), GetFrameHeight(), int64_t(thumb->GetLeft()) + thumb->GetWidth() + xSpacing));
        SetFrameHeight(grown(GetFrameHeight(), GetFrameWidth(), int64_t(thumb->GetTop()) + thumb->GetHeight() + ySpacing));
    }
    // The layout runs once, after every position and the frame size are set.
    LayoutObjects();
}

QString TMenuNodeData::GetBackgroundFile()
{
    // Object 0 counts as the background only when another object exists; a non-image object 0
    // gives an empty name.
    if (GetObjectCount() <= 1) return QString();
    auto *background = dynamic_cast<TQVImageObject *>(GetObject(0));
    return background ? background->GetNormPictFileName() : QString();
}

TColor TMenuNodeData::GetBackgroundColor()
{
    // The colour is 0 when there is no second object or object 0 is not a media object.
    if (GetObjectCount() <= 1) return TColor(0);
    auto *background = dynamic_cast<TQVMediaObject *>(GetObject(0));
    return background ? background->GetBkgColor() : TColor(0);
}
