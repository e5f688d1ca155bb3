/*
 * Holds a slide's (image node's) settings and its picture. Its property list extends the node
 * descriptors with the frame size, the wipe, the time-out and the narration wait, each under an
 * inherit flag, and every getter and setter reaches those values by name. Frame sizes are held
 * within a largest side and a largest area, both when a slide is read from the project file and
 * when sizes are proposed. A pasted or copied picture lives as a BMP file in a temporary folder of
 * the running process. CreateLinkedObject builds the text objects linked to a frame.
 */
#include "Src/Common/ImageNodeData_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kImageNodeDataQVUnit = "Src\\Common\\ImageNodeData_QV";

// Each inherit flag is passed as the parent descriptor of the values added after it, so FrameWidth
// and FrameHeight both follow InheritFrameSize, and WipeIdx and WipeGroupIdx both follow
// InheritWipeIdx.
std::unique_ptr<TPropDescrList> BuildImageNodeDescriptors()
{
    auto d = std::make_unique<TPropDescrList>(&TQVNodeData::NodeDescriptors());
    TPropDescr *frame = d->AddInheritFlag(QStringLiteral("InheritFrameSize"), true);
    d->AddInt(QStringLiteral("FrameWidth"), true, QString(), frame);
    d->AddInt(QStringLiteral("FrameHeight"), true, QString(), frame);
    TPropDescr *wipe = d->AddInheritFlag(QStringLiteral("InheritWipeIdx"), true);
    d->AddInt(QStringLiteral("WipeIdx"), true, QString(), wipe);
    d->AddInt(QStringLiteral("WipeGroupIdx"), true, QString(), wipe);
    TPropDescr *useTimeOut = d->AddInheritFlag(QStringLiteral("InheritUseTimeOut"), true);
    d->AddBool(QStringLiteral("UseTimeOut"), true, QString(), useTimeOut);
    TPropDescr *narration = d->AddInheritFlag(QStringLiteral("InheritWaitForNarration"), true);
    d->AddBool(QStringLiteral("WaitForNarration"), true, QString(), narration);
    TPropDescr *secs = d->AddInheritFlag(QStringLiteral("InheritTimeOutSecs"), true);
    d->AddInt(QStringLiteral("TimeOutSecs"), true, QString(), secs);
    return d;
}

// The folder is made before the name is given. The editor hooks' picture counter numbers the file,
// so each call gives a new PictureN.bmp.
QString NewInMemoryFileName()
{
    const QString folder = TImageNodeData::InMemoryFolder();
    FileSystem::MakePath(folder);
    return folder + QStringLiteral("/Picture%1.bmp").arg(EditorHooks::Instance().NextPictureNumber());
}

}

TPropDescrList &TImageNodeData::ImageNodeDescriptors()
{
    // The list is built on the first call and then shared by every image node.
    static const std::unique_ptr<TPropDescrList> descrs = BuildImageNodeDescriptors();
    return *descrs;
}

TImageNodeData::TImageNodeData(TPropValueList *parentProps) : TImageNodeData(parentProps, &ImageNodeDescriptors()) {}

TImageNodeData::TImageNodeData(TPropValueList *parentProps, TPropDescrList *descrs) : TQVNodeData(parentProps, descrs)
{
    InitImageNode();
}

void TImageNodeData::InitImageNode()
{
    Properties().SetParent(ParentProps());
    // Only a node whose parent is the project defaults gets explicit starting values: the
    // defaults' frame size, no time-out, and waiting for narration.
    if (ParentProps() == &TDefaultPrjProperties::Instance()) {
        TPropValueList &defaults = TDefaultPrjProperties::Instance();
        SetFrameWidth(defaults.ValueByName(QStringLiteral("FrameWidth"))->GetInt());
        SetFrameHeight(defaults.ValueByName(QStringLiteral("FrameHeight"))->GetInt());
        SetUseTimeOut(false);
        SetWaitForNarration(true);
    }
}

int TImageNodeData::GetFrameWidth() { return Properties().ValueByName(QStringLiteral("FrameWidth"))->GetInt(); }
int TImageNodeData::GetFrameHeight() { return Properties().ValueByName(QStringLiteral("FrameHeight"))->GetInt(); }
int TImageNodeData::GetTimeOutSecs() { return Properties().ValueByName(QStringLiteral("TimeOutSecs"))->GetInt(); }
bool TImageNodeData::GetUseTimeOut() { return Properties().ValueByName(QStringLiteral("UseTimeOut"))->GetBool(); }
bool TImageNodeData::GetWaitForNarration()
{
    return Properties().ValueByName(QStringLiteral("WaitForNarration"))->GetBool();
}
int TImageNodeData::GetWipeIdx() { return Properties().ValueByName(QStringLiteral("WipeIdx"))->GetInt(); }
int TImageNodeData::GetWipeGroupIdx() { return Properties().ValueByName(QStringLiteral("WipeGroupIdx"))->GetInt(); }
void TImageNodeData::SetFrameWidth(int value) { Properties().ValueByName(QStringLiteral("FrameWidth"))->SetInt(value); }
void TImageNodeData::SetFrameHeight(int value) { Properties().ValueByName(QStringLiteral("FrameHeight"))->SetInt(value); }
void TImageNodeData::SetUseTimeOut(bool value) { Properties().ValueByName(QStringLiteral("UseTimeOut"))->SetBool(value); }
void TImageNodeData::SetWaitForNarration(bool value)
{
    Properties().ValueByName(QStringLiteral("WaitForNarration"))->SetBool(value);
}
void TImageNodeData::SetTimeOutSecs(int value) { Properties().ValueByName(QStringLiteral("TimeOutSecs"))->SetInt(value); }
void TImageNodeData::SetWipeIdx(int value) { Properties().ValueByName(QStringLiteral("WipeIdx"))->SetInt(value); }
void TImageNodeData::SetWipeGroupIdx(int value)
{
    Properties().ValueByName(QStringLiteral("WipeGroupIdx"))->SetInt(value);
}

// Without a media file this returns the base class's bitmap. Otherwise the picture is loaded from
// its local path, and a file that cannot be read yields the service's load-error message picture
// rather than an exception.
std::unique_ptr<TBitmap> TImageNodeData::CreateBitmap()
{
    std::unique_ptr<TBitmap> bitmap = TQVNodeData::CreateBitmap();
    const QString file = GetMediaFilePath();
    if (file.isEmpty()) return bitmap;
    // A service of its own leaves the shared service's working bitmap and fields untouched.
    TGfxMachine gfx;
    gfx.LoadImage(LocalPath(file, GetProject()));
    // Moved, not copied: a copy would hold the picture twice.
    return gfx.TakeWorkBitmap();
}

// Returns the reason a width x height frame is refused, or an empty string when it is accepted.
// The side limit is checked before the area limit.
QString TImageNodeData::FrameSizeRefusal(int64_t width, int64_t height)
{
    if (width > kLargestFrameSide || height > kLargestFrameSide)
        return QStringLiteral("a slide is at most %1 pixels on a side.").arg(kLargestFrameSide);
    // A negative side counts as 0 here, so its area passes this check.
    if (std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0) <= kLargestFrameArea) return QString();
    // The square and the widest slide of that area, as the users size them.
    const int64_t square = std::llround(std::sqrt(double(kLargestFrameArea)));
    return QStringLiteral("a slide is at most %1 pixels in all (%2 x %2, or %3 x %4).")
        .arg(kLargestFrameArea)
        .arg(square)
        .arg(kLargestFrameSide)
        .arg(kLargestFrameArea / kLargestFrameSide);
}

// The longest side allowed beside otherSide: the area divided by otherSide (rounded down), capped
// at the side limit. A side of 0 or less leaves only the side limit.
int TImageNodeData::LargestFrameSide(int otherSide)
{
    if (otherSide <= 0) return kLargestFrameSide;
    return int(std::min<int64_t>(kLargestFrameSide, kLargestFrameArea / otherSide));
}

// Shrinks size, keeping its proportions, until it fits both limits, and never enlarges it. A side
// below 1 counts as 1, and each result side is at least 1.
QSize TImageNodeData::LargestFrameLike(QSize size)
{
    const double w = std::max(1, size.width()), h = std::max(1, size.height());
    const double scale = std::min({1.0, kLargestFrameSide / w, kLargestFrameSide / h, std::sqrt(kLargestFrameArea / (w * h))});
    // Rounded down: the product of both sides stays within the area.
    return {std::max(1, int(w * scale)), std::max(1, int(h * scale))};
}

void TImageNodeData::CheckFrameSides(TPropValueList &props, const QString &what)
{
    TPropValue *width = props.ValueByName(QStringLiteral("FrameWidth"));
    TPropValue *height = props.ValueByName(QStringLiteral("FrameHeight"));
    // Both sides inherited means the slide sets no frame size of its own, so there is nothing to
    // check.
    if (!width->IsAssigned() && !height->IsAssigned()) return;
    const QString refusal = FrameSizeRefusal(width->GetInt(), height->GetInt());
    if (refusal.isEmpty()) return;
    // The message names the checked item, its size and the reason, e.g. "Slide 3 is W x H pixels;
    // …".
    throw EReadError(
        QStringLiteral("%1 is %2 x %3 pixels; %4").arg(what).arg(width->GetInt()).arg(height->GetInt()).arg(refusal));
}

void TImageNodeData::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx)
{
    TQVNodeData::LoadFromIni(ini, nodeIdx, convertVersion, objIdx);
    for (const char *side : {"FrameWidth", "FrameHeight"}) {
        TPropValue *value = Properties().ValueByName(QString::fromLatin1(side));
        // A stored side of -1 or 0 is taken as no size and goes back to inheriting before the
        // sides are checked.
        if (value->IsAssigned() && (value->GetInt() == -1 || value->GetInt() == 0)) value->ResetToInherited(false);
    }
    // Slides are numbered from 1 in the message, while nodeIdx counts from 0.
    CheckFrameSides(Properties(), QStringLiteral("Slide %1").arg(nodeIdx + 1));
    // Wipe numbers are converted only while converting a project saved with an older file version.
    if (convertVersion && GetProject() && GetProject()->GetVersion() < TPrjData::FileVersion) ConvertOldWipe();
}

void TImageNodeData::ConvertOldWipe()
{
    int group = 0;
    int entry = 0;
    // The old single wipe number is split into a group and an entry within it.
    ConvertOldWipeNumber(GetWipeIdx(), true, group, entry);
    SetWipeIdx(entry);
    SetWipeGroupIdx(group);
}

void TImageNodeData::CopyFrom(TQVNodeData &source, TCopyValues how)
{
    TQVNodeData::CopyFrom(source, how);
    // Only an in-memory picture is copied: the copy gets a file of its own under a new name
    // instead of sharing the source's file.
    if (!source.GetInMemory()) return;
    const QString target = NewInMemoryFileName();
    // By the names' bytes: the temp folder may lie where $TMPDIR says, under
    // a name that is no text.
    try {
        FileSystem::CopyFile(source.GetMediaFilePath(), target);
    } catch (const Exception &) {
        // A failed copy is reported with the name of the target file.
        throw Exception(QStringLiteral("Unable to copy file \"%1\"").arg(target));
    }
    SetMediaFilePath(target);
    SetInMemory(true);
}

QString TImageNodeData::InMemoryFolder()
{
    // The process id keeps the pictures of two running copies of the program in separate folders.
    return Folders::TempDir() + QStringLiteral("/PictavioInMemoryPictures/%1").arg(QCoreApplication::applicationPid());
}

void TImageNodeData::SetPicture(const TBitmap &bitmap)
{
    SetInMemory(true);
    // The bitmap must not be empty.
    PV_ASSERT(!bitmap.Empty(), kImageNodeDataQVUnit, 307);
    const QString file = NewInMemoryFileName();
    TMemoryStream bytes;
    // The bitmap is written into memory first and then reaches its file in one AtomicFile::Write.
    bitmap.SaveToStream(bytes);
    AtomicFile::Write(file, bytes.Data());
    SetMediaFilePath(file);
    SetSignature(QStringLiteral("Pasted from clipboard"));
    SetShortCut(false);
}

// Makes a text object for link element kind 1, 2 or 3; any other kind is reported as a program
// error. It inherits all styles and takes the element's parent font. Kind 1 is 65 high at top 25,
// kind 2 sits at top 75, and kind 3 at top 270. The caller owns the returned object.
TQVTextObject *CreateLinkedObject(TFrameNodeData &frameNode, TQVObject *parentObject, int kind)
{
    if (kind < 1 || kind > 3)
        GetQxError().ProgramError(QStringLiteral("A64781"),
                                  GetQxError().MakeContext(frameNode, QStringLiteral("CreateLinkedObject")));
    std::unique_ptr<TQVObject> made = TQVObject::CreateMediaObjectType(otText, &frameNode);
    auto *text = static_cast<TQVTextObject *>(made.release());
    text->SetParentControl(parentObject);
    text->SetLinkElementKind(kind);
    text->SetInheritsAllStyles(true);
    text->GetFont() = *GetElementParentFontStyle(kind);
    switch (kind) {
    case 1:
        text->SetHeight(65);
        text->SetTop(25);
        break;
    case 2: text->SetTop(75); break;
    default: text->SetTop(270); break;
    }
    return text;
}
