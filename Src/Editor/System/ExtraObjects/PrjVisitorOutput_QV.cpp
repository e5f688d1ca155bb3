// The output visitor's run: setup, the steps before and after the nodes,
// naming, scaling, and the visits of image slides, menus and sounds. The
// visit of complex slides and their objects is PrjVisitorOutputFrames_QV.cpp.
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"

#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PictureReservations.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputLock_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputSafety_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputSingleFile_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputWorkers_QV.h"
#include "Src/Editor/System/ExtraObjects/SuperPalette_QV.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/controls/quorixProgress.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/OwnNames.h"
#include "platform/base/Paths.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace {

constexpr const char *kPrjVisitorOutputQVUnit = "Src\\Editor\\System\\ExtraObjects\\PrjVisitorOutput_QV";

bool IsAudioKind(int kind) { return kind == 13 || kind == 9 || kind == 8; }

// The first page of the last run of web pages.
QString g_htmlStartPage;

// The largest picture the bitmaps hold.
void CheckPictureSize(qint64 width, qint64 height)
{
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max() ||
        width * height > std::numeric_limits<int32_t>::max())
        throw EOutOfResources(QStringLiteral("Out of system resources"));
}

}

TPrjVisitorOutput::TPrjVisitorOutput() = default;
TPrjVisitorOutput::~TPrjVisitorOutput() = default;

void TPrjVisitorOutput::Setup(const TOutputSetup &setup)
{
    if (setup.Purpose > opPreview)
        GetQxError().ProgramError(QStringLiteral("Illegal purpose type"), QStringLiteral("TPrjVisitorOutput.Setup"));
    PV_ASSERT(setup.SourceProject != nullptr, kPrjVisitorOutputQVUnit, __LINE__);
    Settings = setup;
    Settings.Destination = Paths::Absolute(setup.Destination);
    m_folder = Settings.Destination;
    IsSetUp = true;
}

bool TPrjVisitorOutput::Run(bool selectionOnly)
{
    PV_ASSERT(IsSetUp, kPrjVisitorOutputQVUnit, __LINE__);
    m_selectionOnly = selectionOnly;
    m_unreadable.clear();
    const QString destination = Settings.Destination;
    m_folder = destination;
    try {
        RefuseShowFolder();
        if (!FileSystem::MakePath(destination))
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(destination));
        // Every name the run writes there is its own: a link found at one is
        // replaced, never written through.
        const TOwnNames ownNames(destination);
        // Until the run has written all it writes there.
        const OutputLock::TFolderLock lock(destination);
        std::unique_ptr<OutputSingleFile::TWorkFolder> work;
        std::optional<TOwnNames> workNames;
        if (MakesSingleFile()) {
            // The show goes into the work folder; the destination gets the
            // package and the auto-run files.
            work = std::make_unique<OutputSingleFile::TWorkFolder>();
            workNames.emplace(work->Path());
            m_folder = work->Path();
        } else {
            SetTestCommand(Target(OutputFolder::ReplayerProgram), QStringList{Target(OutputFolder::ShowFile)});
        }
        {
            const ScopeGuard backToDestination([this, destination] { m_folder = destination; });
            Execute(selectionOnly);
        }
        const bool result = !Stop;
        // Also after a cancel: what was written is a show the medium starts.
        if (Settings.WriteAutorun) OutputFolder::WriteAutorunInf(destination, GetExeName());
        if (result && MakesSingleFile()) {
            const QString package = Target(GetExeName());
            SetTestCommand(package, QStringList());
            OutputSingleFile::BuildSingleFileExe(work->Path(), package);
        }
        if (result && !m_unreadable.empty()) GetPrjMsgViewer().ShowMessage(UnreadableNotice());
        return result;
    } catch (const EAbort &) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("Slide show output aborted"), moDSA);
        return false;
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(QStringLiteral("Slide show output failed. \r\n\r\n%1").arg(e.Message()));
        throw EAbort();
    }
}

QString TPrjVisitorOutput::UnreadableNotice() const
{
    if (m_unreadable.empty()) return QString();
    // A show of many broken pictures names the first ones: the box stays on
    // the screen.
    constexpr size_t kListed = 20;
    QString text = QStringLiteral("These slides show a notice in place of a picture that could not be read:\r\n");
    for (size_t i = 0; i < std::min(kListed, m_unreadable.size()); ++i) {
        const TUnreadable &u = m_unreadable[i];
        const QString where = u.Slide == kLogo ? QStringLiteral("Every picture, as its copyright logo")
                                               : QStringLiteral("Slide %1").arg(u.Slide);
        text += QStringLiteral("\r\n%1: \"%2\" (%3)").arg(where, QDir::toNativeSeparators(u.File), u.Why);
    }
    if (m_unreadable.size() > kListed)
        text += QStringLiteral("\r\nand %1 more").arg(m_unreadable.size() - kListed);
    return text + QStringLiteral("\r\n\r\nReplace or repair these pictures.");
}

void TPrjVisitorOutput::NoteUnreadable(const QString &file, const QString &why)
{
    if (why.isEmpty()) return;
    const int at = CurrentIndex + (m_selectionOnly ? RangeFirst : 0);
    const int slide = (at >= 0 && size_t(at) < m_sourceIndexes.size() ? m_sourceIndexes[size_t(at)] : at) + 1;
    for (const TUnreadable &u : m_unreadable)
        if (u.Slide == slide && u.File == file) return;
    m_unreadable.push_back({slide, file, why});
}

void TPrjVisitorOutput::RefuseShowFolder()
{
    // The "folder exists" question of the dialog can be switched off: this
    // is the guard, before anything is written. (A single-file run's work
    // folder is new and empty.)
    const QString refusal = OutputSafety::Refusal(Settings.Destination, *Settings.SourceProject, WritesShowFile());
    if (!refusal.isEmpty()) throw Exception(refusal);
}

bool TPrjVisitorOutput::WritesShowFile() const
{
    return (Settings.Purpose == opDisk || Settings.Purpose == opCDROM || Settings.Purpose == opPreview) &&
           !MakesSingleFile();
}

bool TPrjVisitorOutput::MakesSingleFile() const
{
    return Settings.SingleFile && (Settings.Purpose == opDisk || Settings.Purpose == opCDROM);
}

void TPrjVisitorOutput::SetTestCommand(const QString &program, const QStringList &arguments)
{
    TestProgram = program;
    TestArguments = arguments;
    EditorHooks::Instance().SetTestCommand(TestProgram, TestArguments);
}

QString TPrjVisitorOutput::SourcePath(const QString &stored) const
{
    return TQVNodeData::LocalPath(stored, Settings.SourceProject);
}

QString TPrjVisitorOutput::Target(const QString &baseName) const { return m_folder + u'/' + baseName; }

QString TPrjVisitorOutput::GetExeName() const
{
    return OutputFolder::GetExeName(Settings.SingleFile,
                                    Settings.SourceProject ? Settings.SourceProject->FileName() : QString(),
                                    Settings.Destination);
}

QString TPrjVisitorOutput::HTMLStartPage() { return g_htmlStartPage; }
void TPrjVisitorOutput::SetHTMLStartPage(const QString &page) { g_htmlStartPage = page; }

const QStringList &TPrjVisitorOutput::NavigatorPictures()
{
    static const QStringList pictures = {QStringLiteral("None.GIF"), QStringLiteral("Menu.GIF"),
                                         QStringLiteral("Prev.GIF"), QStringLiteral("Next.GIF"),
                                         QStringLiteral("Exit.GIF")};
    return pictures;
}

// ---- before and after the nodes -----------------------------------------------

void TPrjVisitorOutput::BeginVisit()
{
    TPrjVisitor::BeginVisit();
    g_htmlStartPage.clear();
    m_nodesBegun = 0;
    UsedNames.Clear();
    // A run that fails here never reaches the end of the visit.
    try {
        if (!FileSystem::MakePath(m_folder))
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(m_folder));
        CopyElements();
        MakeCopy();
        SetLogo();
        if (Settings.Purpose != opConversion) ConvertSlidesForReplayer();
        // All names first, so that pages and links may name later slides.
        for (int i = 0; i < Project->GetNodeCount(); ++i) GetNodeOutputName(i);
        ShowWarnings();
        m_sourceIndexes.resize(size_t(m_copy->GetNodeCount()));
        std::iota(m_sourceIndexes.begin(), m_sourceIndexes.end(), 0);
        // Web pages play no sound.
        if (Settings.Purpose == opHTML)
            for (int i = m_copy->GetNodeCount() - 1; i >= 0; --i)
                if (IsAudioKind(m_copy->GetNode(i)->GetKind())) {
                    m_copy->DeleteNode(i);
                    m_sourceIndexes.erase(m_sourceIndexes.begin() + i);
                }
        BeginProgress();
        ChoosePalette();
    } catch (...) {
        ReleaseRun();
        throw;
    }
}

void TPrjVisitorOutput::CopyElements()
{
    // A single-file show is played by the replayer packed with it.
    if (Settings.IncludeReplayer || MakesSingleFile()) OutputFolder::CopyElement(OutputFolder::ReplayerProgram, m_folder);
    if (Settings.Purpose == opHTML)
        for (const QString &picture : NavigatorPictures()) OutputFolder::CopyElement(picture, m_folder);
}

void TPrjVisitorOutput::MakeCopy()
{
    m_copy = std::make_unique<TPrjDataSaved>();
    m_copy->Assign(*Settings.SourceProject);
    Project = m_copy.get();
    // A frame size this editor's global defaults give is not in the show's
    // file, and the replayer does not have those defaults: the show keeps
    // the size it has here.
    m_copy->SetFrameWidth(m_copy->GetFrameWidth());
    m_copy->SetFrameHeight(m_copy->GetFrameHeight());
    if (Settings.NoTextInImageSlides) m_copy->SetShowTextInImageSlides(false);
}

void TPrjVisitorOutput::SetLogo()
{
    TPropValueList &p = m_copy->Properties();
    const auto value = [&p](const char *name) { return p.ValueByName(QString::fromLatin1(name)); };
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LogoTransp = int16_t(value("LogoTransp")->GetInt());
    gfx.LogoPlace = uint8_t(value("LogoPlace")->GetInt());
    gfx.LogoAlignment = uint8_t(value("LogoAlignment")->GetInt());
    gfx.LogoTopMargin = value("LogoTopMargin")->GetInt();
    gfx.LogoBottomMargin = value("LogoBottomMargin")->GetInt();
    gfx.LogoLeftMargin = value("LogoLeftMargin")->GetInt();
    gfx.LogoRightMargin = value("LogoRightMargin")->GetInt();
    const bool custom = value("UseCustomLogo")->GetBool();
    const auto load = [&](const char *name) -> std::unique_ptr<TInBitmap> {
        const QString file = value(name)->GetStr();
        if (!custom || file.isEmpty()) return nullptr;
        TGfxMachine loader;
        loader.LoadImage(SourcePath(file));
        // Its notice is stamped on every picture: the run's end names it.
        if (!loader.LoadFailure.isEmpty()) m_unreadable.push_back({kLogo, SourcePath(file), loader.LoadFailure});
        return loader.ExtractWorkBitmap();
    };
    gfx.LogoBitmap = load("LogoImageFileName");
    gfx.LogoMaskBitmap = load("LogoMaskFileName");
}

void TPrjVisitorOutput::ConvertSlidesForReplayer()
{
    for (int i = 0; i < m_copy->GetNodeCount(); ++i) {
        TQVNodeData *node = m_copy->GetNode(i);
        if (node->GetKind() == 6)
            m_copy->ReplaceNode(i, TFrameNodeData::CreateFromImageNode(static_cast<TImageNodeData &>(*node),
                                                                      &m_copy->Properties(), m_copy.get()));
        // Template slides come only from old files; the replayer refuses
        // them, but plays them as the complex slides they are.
        else if (node->GetKind() == 5)
            m_copy->ReplaceNode(i, MakeComplexSlide(*m_copy, *node));
    }
}

void TPrjVisitorOutput::ShowWarnings()
{
    if (Settings.Purpose == opPreview) return;
    QString text;
    bool audio = false;
    bool frames = false;
    for (int i = 0; i < m_copy->GetNodeCount(); ++i) {
        const int kind = m_copy->GetNode(i)->GetKind();
        audio = audio || IsAudioKind(kind);
        frames = frames || kind == 10 || kind == 5;
    }
    if ((Settings.Purpose == opHTML || Settings.Purpose == opConversion) && audio)
        text += QStringLiteral("Audio items were found in the project. \r\nWhen outputting as HTML, no audio will no be "
                               "included in the resulting output.\r\n\r\n");
    if (Settings.Purpose == opHTML && frames)
        text += QStringLiteral("When outputting as HTML, all slides with text or image objects will be converted to "
                               "flat images in the resulting output.\r\n\r\n");
    if (Settings.Purpose == opHTML)
        text += QStringLiteral("When outputting as HTML, there will be no transitions in the resulting output. This "
                               "ensures the slide show can be displayed using any browser on any computer.\r\n\r\n");
    if (!text.isEmpty()) GetPrjMsgViewer().ShowMessage(text, moDSA);
}

void TPrjVisitorOutput::BeginProgress()
{
    if (!Progress) return;
    const bool superPalette = Settings.ColorDepth == 0 && Settings.PaletteMode == 1;
    Progress->BeginMainJob(MainJobName, m_copy->GetNodeCount() + (superPalette ? 1 : 0));
}

void TPrjVisitorOutput::ChoosePalette()
{
    if (Settings.ColorDepth != 0) return;
    TPalette palette;
    if (Settings.PaletteMode == 1) {
        // The pictures of the image slides: frames now, in every purpose
        // but conversion, which keeps its image slides.
        QStringList pictures;
        for (int i = 0; i < m_copy->GetNodeCount(); ++i) {
            TQVNodeData *node = m_copy->GetNode(i);
            auto *frame = dynamic_cast<TFrameNodeData *>(node);
            QString picture;
            if (frame && frame->GetWasImageSlide()) picture = frame->GetMediaFilePath();
            else if (node->GetKind() == 6) picture = node->GetMediaFilePath();
            pictures << (picture.isEmpty() ? QString() : SourcePath(picture));
        }
        if (Progress) Progress->BeginSubJob(QStringLiteral("Generating a Super Palette"), m_copy->GetNodeCount());
        palette = SuperPalette::Build(pictures, [this] {
            if (Progress) Progress->Step();
        });
    } else if (Settings.PaletteMode == 2) {
        if (!Settings.PaletteBitmap) {
            GetPrjMsgViewer().ShowError(QStringLiteral(
                "A bitmappicture with a 256-colour palette must be selected in \"Graphics/Color reduction\""));
            throw EAbort();
        }
        palette = Settings.PaletteBitmap->Palette();
    }
    GetGfxMachine().ReductionPalette = palette;
}

void TPrjVisitorOutput::ReleaseRun()
{
    // The threads end before the frames they may still draw go.
    m_workers.reset();
    m_keepLinked.reset();
    m_drawnFrames.clear();
    Project = nullptr;
    m_copy.reset();
    GetGfxMachine().ReductionPalette = TPalette();
    if (Progress && Progress->Running) Progress->Finish();
}

void TPrjVisitorOutput::EndVisit()
{
    struct Release {
        TPrjVisitorOutput &visitor;
        ~Release() { visitor.ReleaseRun(); }
    } release{*this};
    TPrjVisitor::EndVisit();
    // The show refers to every picture: they are all written first.
    if (m_workers) m_workers->Finish();
    TakeBackDrawnFrames();
    if (Completed && m_copy && (Settings.Purpose == opDisk || Settings.Purpose == opCDROM || Settings.Purpose == opPreview))
        m_copy->SaveToFile(Target(OutputFolder::ShowFile));
}

void TPrjVisitorOutput::BeforeNode()
{
    ++m_nodesBegun;
    // Now the nodes the visit goes through are known (a selection has
    // dropped the others).
    if (m_nodesBegun == 1) {
        StartWorkers();
        // A slide's picture shown by the links of many is made once in the
        // run, while the slide stays as it is.
        m_keepLinked = std::make_unique<TRenderingNodes::TKeep>();
    }
    if (Progress) Progress->BeginSubJob(QStringLiteral("Slide %1").arg(m_nodesBegun), 1);
}

void TPrjVisitorOutput::AfterNode()
{
    // The visit changed it (its pictures are the written ones now): the
    // links that show it later show it as it is now.
    TRenderingNodes::Forget(Project->GetNode(CurrentIndex));
    // A picture of this slide or an earlier one that could not be written
    // ends the run here, as it would have where it was written.
    if (m_workers) m_workers->Check();
    if (!Progress) return;
    Progress->Step();
    if (Progress->Cancelled()) Stop = true;
}

void TPrjVisitorOutput::StartWorkers()
{
    int count = Settings.Workers > 0 ? Settings.Workers : std::clamp(QThread::idealThreadCount(), 1, 8);
    // Converted pictures are made one by one.
    if (Settings.Purpose == opConversion) count = 1;
    if (count <= 1) return;
    // Every picture format is registered before the threads look one up.
    PictureKit::Start();
    TGfxMachine &gfx = GetGfxMachine();
    const QSize tileSize = gfx.TileSize.isEmpty() ? EditorHooks::Instance().ThumbnailSize() : gfx.TileSize;
    m_workers = std::make_unique<TOutputWorkers>(
        count, tileSize, gfx.ReductionPalette, [this](TGfxMachine &worker, const TOutputWorkers::TPicture &picture) {
            TOutputWorkers::TReadPicture read;
            if (picture.CheckOnly) {
                read.Unreadable = WhyUnreadable(worker, picture.File);
            } else {
                read.Picture = ReadForOutput(worker, picture.File, picture.Scaled, picture.Fit);
                read.Unreadable = worker.LoadFailure;
            }
            return read;
        },
        [this](const TOutputWorkers::TPicture &picture) {
            // As the reads hold it: a picture read at the size it is written
            // at with what is made of it for the slide; a check decodes no
            // more than a tile of it.
            if (picture.CheckOnly)
                return TPictureReservations::ClaimedBytes(picture.File, PictureLimits::DecodeBudget,
                                                          TPictureReservations::AsTile(QSize(160, 120)));
            const PictureLimits::THeldCopies fitting(
                [this, picture](int64_t w, int64_t h) { return FittingBytes(w, h, picture.Scaled, picture.Fit); },
                PictureLimits::THeldCopies::TWhen::AfterReader);
            TPictureReservations::TReading reading;
            reading.Shown = OutputShown(picture.Scaled, picture.Fit);
            return TPictureReservations::ClaimedBytes(picture.File, PictureLimits::DecodeBudget, reading);
        },
        PictureLimits::DecodeBudget);
    if (Settings.Purpose == opHTML) {
        // The threads draw slides while this one builds pages: a property
        // they read through a slide's inheritance must not be made by the
        // first reader (as every list does on first reading), so the lists
        // the slides inherit from are made whole now.
        for (TPropValueList *list = &m_copy->Properties(); list; list = list->Parent())
            for (int i = 0; i < list->Descrs()->Count(); ++i) list->GetValueAt(i);
    }
    m_workers->Plan(PlannedPictures());
}

// ---- naming -------------------------------------------------------------------

QString TPrjVisitorOutput::GetNodeOutputName(int nodeIndex)
{
    TQVNodeData *node = Project->GetNode(nodeIndex);
    if (!node->OutputName.isEmpty()) return node->OutputName;
    QString name;
    if (Settings.KeepOriginalNames) name = TQVNodeData::BaseNameOf(node->GetMediaFilePath());
    if (name.isEmpty()) name = OutputNames::Generated(node->GetKind(), nodeIndex, Settings.MinDigits);
    node->OutputName = UsedNames.Take(name);
    return node->OutputName;
}

QString TPrjVisitorOutput::GetOutputName(int nodeIndex, int objectIndex)
{
    const QString nodeName = GetNodeOutputName(nodeIndex);
    if (objectIndex < 0) return nodeName;
    auto *frame = dynamic_cast<TFrameNodeData *>(Project->GetNode(nodeIndex));
    PV_ASSERT(frame != nullptr, kPrjVisitorOutputQVUnit, __LINE__);
    return ObjectOutputName(*frame, objectIndex);
}

QString TPrjVisitorOutput::ObjectOutputName(TFrameNodeData &frame, int objectIndex)
{
    auto *object = dynamic_cast<TQVMediaObject *>(frame.GetObject(objectIndex));
    if (object && object->GetObjectType() == otImage && object->GetIsBackground()) return frame.OutputName;
    int before = 0;
    for (int j = 0; j < objectIndex; ++j) before += frame.GetObject(j)->GetObjectType() == otImage;
    return UsedNames.Take(QStringLiteral("%1_Image%2").arg(frame.OutputName).arg(before));
}

// ---- pictures -------------------------------------------------------------------

void TPrjVisitorOutput::ScaleForOutput() { ScaleForOutput(GetGfxMachine()); }

void TPrjVisitorOutput::ScaleForOutput(TGfxMachine &gfx) const
{
    if (Settings.Purpose == opPreview) return;
    const TInBitmap *picture = gfx.WorkBitmap();
    if (!picture || picture->Empty()) return;
    const TOutputScaling &s = Settings.Scaling;
    ScaleSteps(
        QSize(picture->Width(), picture->Height()),
        [&gfx](int width, int height) { gfx.ResizeWorkBitmap(width, height, false); },
        [&gfx, &s] { gfx.PadWorkBitmap(s.MinWidth, s.MinHeight, s.BorderColor); });
}

QSize TPrjVisitorOutput::OutputSize(QSize size) const
{
    if (Settings.Purpose == opPreview || size.isEmpty()) return size;
    return ScaleSteps(size, nullptr, nullptr);
}

bool TPrjVisitorOutput::PadsForOutput() const
{
    return Settings.Purpose != opPreview && Settings.Scaling.UseBorderColor && Settings.Scaling.UseMinSize;
}

QSize TPrjVisitorOutput::ResizedForOutput(QSize size) const
{
    if (Settings.Purpose == opPreview || size.isEmpty()) return size;
    QSize resized = size;
    ScaleSteps(size, [&resized](int width, int height) { resized = QSize(width, height); }, nullptr);
    return resized;
}

QSize TPrjVisitorOutput::ScaleSteps(QSize size, const std::function<void(int width, int height)> &resize,
                                    const std::function<void()> &pad) const
{
    qint64 w = size.width();
    qint64 h = size.height();
    const TOutputScaling &s = Settings.Scaling;
    if (s.ScalePct != 100) {
        // At least one pixel each way: an empty picture cannot be written.
        w = std::max<qint64>(1, qint64(s.ScalePct) * w / 100);
        h = std::max<qint64>(1, qint64(s.ScalePct) * h / 100);
        CheckPictureSize(w, h);
        if (resize) resize(int(w), int(h));
    }
    const QRect fit = CalcImagePlacement(int(w), int(h), s.MaxWidth, s.MaxHeight, s.MinWidth, s.MinHeight,
                                         s.UseMaxSize, s.UseMinSize, true, false);
    if (fit.width() != w || fit.height() != h) {
        w = std::max(1, fit.width());
        h = std::max(1, fit.height());
        CheckPictureSize(w, h);
        if (resize) resize(int(w), int(h));
    }
    if (s.UseBorderColor && s.UseMinSize) {
        w = std::max<qint64>(w, s.MinWidth);
        h = std::max<qint64>(h, s.MinHeight);
        CheckPictureSize(w, h);
        if (pad) pad();
    }
    return QSize(int(w), int(h));
}

int64_t TPrjVisitorOutput::WritingBytes(int64_t width, int64_t height, int copies, int fileBits) const
{
    const QSize read(int(std::clamp<int64_t>(width, 0, std::numeric_limits<int>::max())),
                     int(std::clamp<int64_t>(height, 0, std::numeric_limits<int>::max())));
    QSize written;
    try {
        written = OutputSize(read);
    } catch (const Exception &) {
        return PictureLimits::DecodeBudget + 1;
    }
    // A picture is read at the size it is written at; padded, it is made
    // again beside itself.
    const int all = copies + (PadsForOutput() && written != ResizedForOutput(read) ? 1 : 0);
    return PictureLimits::PictureBytes(written.width(), written.height(), 32) * all +
           PictureLimits::PictureBytes(written.width(), written.height(), fileBits);
}

int64_t TPrjVisitorOutput::SavingBytes(QSize size, int bits, bool copied, int format)
{
    const int64_t w = size.width(), h = size.height();
    int64_t bytes = PictureLimits::PictureBytes(w, h, bits) + (copied ? PictureLimits::PictureBytes(w, h, 32) : 0);
    return bytes + (format == gfBmp ? 2 * PictureLimits::PictureBytes(w, h, 32) : PictureLimits::PictureBytes(w, h, 8));
}

QString TPrjVisitorOutput::ConvertPictureFile(const QString &source, const QString &baseName, int format, int depth,
                                              bool noStamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    // A bitmap file is written from a copy of the picture and held whole as
    // bytes: twice more. A JPEG is compressed from the working bitmap itself
    // and only its bytes are held, counted at a byte a pixel. A stamp holds
    // one copy more. All are made once the reader has let go of its picture.
    const int copies = (format == gfBmp ? 2 : 0) + (noStamp || !gfx.LogoBitmap ? 0 : 1);
    const int fileBits = format == gfJpeg ? 8 : 0;
    const PictureLimits::THeldCopies writing(
        [this, copies, fileBits](int64_t w, int64_t h) { return WritingBytes(w, h, copies, fileBits); },
        PictureLimits::THeldCopies::TWhen::AfterReader);
    // A conversion at full size holds the photo whole, as a tool that works
    // on every pixel does; one made smaller reads it only as large as it is
    // written.
    const PictureLimits::TWholePicture whole;
    gfx.ShownSize = OutputShown(true, {});
    gfx.LoadImage(source);
    gfx.ShownSize = nullptr;
    NoteUnreadable(source, gfx.LoadFailure);
    if (gfx.LoadFailure.isEmpty()) PadForOutput(gfx);
    else ScaleForOutput();
    BeforeWriting(TGfxMachine::SavedFileName(format, Target(baseName)));
    return Written(gfx.SaveWorkBitmap(format, depth, Target(baseName), noStamp, Settings.JpegQuality));
}

void TPrjVisitorOutput::PadForOutput(TGfxMachine &gfx) const
{
    if (!PadsForOutput() || !gfx.WorkBitmap() || gfx.WorkBitmap()->Empty()) return;
    const TOutputScaling &s = Settings.Scaling;
    CheckPictureSize(std::max(gfx.WorkBitmap()->Width(), s.MinWidth), std::max(gfx.WorkBitmap()->Height(), s.MinHeight));
    gfx.PadWorkBitmap(s.MinWidth, s.MinHeight, s.BorderColor);
}

std::function<QSize(QSize)> TPrjVisitorOutput::OutputShown(bool scaled, const TOutputWorkers::TFit &fit) const
{
    const bool padded = scaled && PadsForOutput();
    return [this, scaled, padded, fit](QSize picture) {
        QSize size = picture;
        try {
            if (scaled) size = ResizedForOutput(picture);
        } catch (const Exception &) {
            return picture;
        }
        // What is padded is fitted as a whole: the object fits it after.
        if (padded) return size;
        const QSize box = fit.Box.expandedTo(QSize(0, 0));
        if (fit.Shrinks && !box.isEmpty() && (size.width() > box.width() || size.height() > box.height()))
            size = FitSizeKeepAspect(box.width(), box.height(), size.width(), size.height());
        return size;
    };
}

std::unique_ptr<TBitmap> TPrjVisitorOutput::ReadForOutput(TGfxMachine &gfx, const QString &file, bool scaled,
                                                         const TOutputWorkers::TFit &fit) const
{
    // The picture is read at the size it is written at: a photo far larger
    // than its slide is never held whole. What is made of it once read (its
    // padding, the copy fitted to its object) is held with it only.
    const PictureLimits::THeldCopies fitting(
        [this, scaled, fit](int64_t w, int64_t h) { return FittingBytes(w, h, scaled, fit); },
        PictureLimits::THeldCopies::TWhen::AfterReader);
    gfx.ShownSize = OutputShown(scaled, fit);
    gfx.LoadImage(file);
    gfx.ShownSize = nullptr;
    if (scaled) {
        if (gfx.LoadFailure.isEmpty()) PadForOutput(gfx);
        else ScaleForOutput(gfx);
    }
    // Moved, not copied: a copy would hold the picture twice.
    return gfx.TakeWorkBitmap();
}

int64_t TPrjVisitorOutput::FittingBytes(int64_t width, int64_t height, bool scaled,
                                        const TOutputWorkers::TFit &fit) const
{
    const QSize picture(int(std::clamp<int64_t>(width, 0, std::numeric_limits<int>::max())),
                        int(std::clamp<int64_t>(height, 0, std::numeric_limits<int>::max())));
    QSize size = OutputShown(scaled, fit)(picture);
    size = QSize(std::clamp(size.width(), 1, std::max(1, picture.width())),
                 std::clamp(size.height(), 1, std::max(1, picture.height())));
    int64_t bytes = 0;
    if (scaled && PadsForOutput()) {
        const TOutputScaling &s = Settings.Scaling;
        size = size.expandedTo(QSize(s.MinWidth, s.MinHeight));
        bytes += PictureLimits::PictureBytes(size.width(), size.height(), 32);
    }
    // The size the object fits the picture to; a picture it shows as it is
    // is handed over, not copied.
    const QSize box = fit.Box.expandedTo(QSize(0, 0));
    QSize fitted = size;
    if (fit.Shrinks && (size.width() > box.width() || size.height() > box.height()))
        fitted = FitSizeKeepAspect(box.width(), box.height(), size.width(), size.height());
    else if (fit.Enlarges && size.width() < box.width() && size.height() < box.height())
        fitted = FitSizeKeepAspectDbl(box.width(), box.height(), size.width(), size.height());
    if (fitted != size) bytes += PictureLimits::PictureBytes(fitted.width(), fitted.height(), 32);
    return bytes;
}

QString TPrjVisitorOutput::WhyUnreadable(TGfxMachine &gfx, const QString &file)
{
    // Decoded as little as a thumbnail is: a file fails there where it
    // fails whole.
    gfx.ThumbnailMode = true;
    gfx.ShownSize = TPictureReservations::AsTile(QSize(160, 120)).Shown;
    gfx.LoadImage(file);
    gfx.ThumbnailMode = false;
    gfx.ShownSize = nullptr;
    gfx.ResetWorkBitmap();
    return gfx.LoadFailure;
}

std::unique_ptr<TBitmap> TPrjVisitorOutput::ReadPicture(const QString &file, bool scaled,
                                                       const TOutputWorkers::TFit &fit)
{
    if (m_workers)
        if (std::optional<TOutputWorkers::TReadPicture> read = m_workers->Take({file, scaled, false, fit})) {
            NoteUnreadable(file, read->Unreadable);
            return std::move(read->Picture);
        }
    // A service of its own, as an object reading its file has.
    TGfxMachine reader;
    std::unique_ptr<TBitmap> picture = ReadForOutput(reader, file, scaled, fit);
    NoteUnreadable(file, reader.LoadFailure);
    return picture;
}

void TPrjVisitorOutput::CheckPicture(const QString &file)
{
    if (m_workers)
        if (std::optional<TOutputWorkers::TReadPicture> read = m_workers->Take({file, false, true, {}})) {
            NoteUnreadable(file, read->Unreadable);
            return;
        }
    TGfxMachine reader;
    NoteUnreadable(file, WhyUnreadable(reader, file));
}

QString TPrjVisitorOutput::SaveOutputPicture(std::unique_ptr<TBitmap> picture, int format, int depth,
                                             const QString &baseName, bool noStamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    const QString file = TGfxMachine::SavedFileName(format, Target(baseName));
    if (m_workers && !file.isEmpty() && !picture->Empty() && (noStamp || !gfx.LogoBitmap)) {
        const int64_t holds =
            SavingBytes(QSize(picture->Width(), picture->Height()), picture->BitsPerPixel(), true, format);
        m_workers->Save(std::move(picture), format, depth, Target(baseName), Settings.JpegQuality, holds);
        return file;
    }
    gfx.AdoptBitmap(std::move(picture));
    return SaveWorkPicture(format, depth, baseName, noStamp);
}

QString TPrjVisitorOutput::SaveWorkPicture(int format, int depth, const QString &baseName, bool noStamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    const QString file = TGfxMachine::SavedFileName(format, Target(baseName));
    // What the service refuses it refuses here, at once; a picture whose
    // file's quality counts is saved here too.
    if (!m_workers || file.isEmpty() || !gfx.WorkBitmap() || gfx.WorkBitmap()->Empty() || gfx.HasJpegQuality) {
        BeforeWriting(file);
        return Written(gfx.SaveWorkBitmap(format, depth, Target(baseName), noStamp, Settings.JpegQuality));
    }
    // The stamp is drawn here: through a slide's objects, on this thread.
    if (!noStamp) gfx.StampLogo(*gfx.WorkBitmap());
    const int64_t holds = SavingBytes(QSize(gfx.WorkBitmap()->Width(), gfx.WorkBitmap()->Height()), 32, false, format);
    m_workers->Save(gfx.ExtractWorkBitmap(), format, depth, Target(baseName), Settings.JpegQuality, holds);
    gfx.ResetWorkBitmap();
    return file;
}

void TPrjVisitorOutput::WriteFile(const QString &file, const QByteArray &bytes)
{
    if (!m_workers) {
        AtomicFile::Write(file, bytes);
        return;
    }
    m_workers->Write(file, [file, bytes](TGfxMachine &) { AtomicFile::Write(file, bytes); }, bytes.size());
}

void TPrjVisitorOutput::BeforeWriting(const QString &file)
{
    if (!m_workers) return;
    m_workers->Check();
    m_workers->Replacing(file);
}

QString TPrjVisitorOutput::Written(const QString &file)
{
    if (m_workers && !file.isEmpty()) m_workers->Wrote(file);
    return file;
}

void TPrjVisitorOutput::WaitForWrites()
{
    if (!m_workers) return;
    m_workers->WaitWrites();
    TakeBackDrawnFrames();
}

QString TPrjVisitorOutput::SaveSlideBitmap(const TBitmap &bitmap, const QString &baseName, bool stamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    gfx.AssignBitmap(bitmap);
    BeforeWriting(TGfxMachine::SavedFileName(Settings.FileFormat, Target(baseName)));
    return Written(
        gfx.SaveWorkBitmap(Settings.FileFormat, Settings.ColorDepth, Target(baseName), !stamp, Settings.JpegQuality));
}

// ---- the node visits but frames ---------------------------------------------------

void TPrjVisitorOutput::VisitImageNode(TQVNodeData &node)
{
    // Every other purpose made its image slides complex slides first.
    PV_ASSERT_MSG(Settings.Purpose == opConversion, QStringLiteral("34534"), kPrjVisitorOutputQVUnit, __LINE__);
    const QString written = ConvertPictureFile(SourcePath(node.GetMediaFilePath()), GetNodeOutputName(CurrentIndex),
                                               Settings.FileFormat, Settings.ColorDepth, false);
    node.SetMediaFilePath(Paths::NativeFileName(written));
}

void TPrjVisitorOutput::VisitMenuNode(TQVNodeData &node)
{
    auto &menu = static_cast<TMenuNodeData &>(node);
    GetQxError().Check(menu.GetRowCount() > 0, QStringLiteral("The menu has no rows"), QStringLiteral("47643"));
}

void TPrjVisitorOutputFiles::VisitMenuNode(TQVNodeData &node)
{
    TPrjVisitorOutput::VisitMenuNode(node);
    std::unique_ptr<TFrameNodeData> frame = MakeComplexSlide(*Project, node);
    frame->OutputName = node.OutputName;
    VisitFrameNode(*frame);
    TRenderingNodes::Forget(&node);
    Project->ReplaceNode(CurrentIndex, std::move(frame));
}

void TPrjVisitorOutput::VisitAudioNode(TQVNodeData &node)
{
    const QString source = SourcePath(node.GetMediaFilePath());
    // The show of the Run commands plays sounds where they are; a relative
    // name would be looked for beside that show.
    if (Settings.Purpose == opPreview) {
        node.SetMediaFilePath(source);
        return;
    }
    if (!FileSystem::IsFile(source))
        throw Exception(QStringLiteral("Audio file \"%1\" not found in slide %2").arg(source).arg(CurrentIndex + 1));
    const QString target =
        Target(GetNodeOutputName(CurrentIndex) + TQVNodeData::ExtensionOf(node.GetMediaFilePath()).toUpper());
    BeforeWriting(target);
    OutputFolder::CopyOwned(source, target);
    node.SetMediaFilePath(Paths::NativeFileName(Written(target)));
}

std::unique_ptr<TPrjVisitorOutput> ProduceVisitor(int purpose)
{
    if (purpose < 0 || purpose > opPreview)
        GetQxError().ProgramError(QStringLiteral("Illegal purpose type"), QStringLiteral("ProduceVisitor"));
    if (purpose == opHTML) return std::make_unique<TPrjVisitorOutputHTML>();
    return std::make_unique<TPrjVisitorOutputFiles>();
}
