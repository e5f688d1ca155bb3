// The output visitor's run: setup, the steps before and after the nodes,
// naming, scaling, and the visits of image slides, menus and sounds. The
// visit of complex slides and their objects is PrjVisitorOutputFrames_QV.cpp.
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"

#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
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
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

constexpr const char *kUnit = "Src\\Editor\\System\\ExtraObjects\\PrjVisitorOutput_QV";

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
    PV_ASSERT(setup.SourceProject != nullptr, kUnit, __LINE__);
    SourceProject = setup.SourceProject;
    Purpose = setup.Purpose;
    Destination = QDir::cleanPath(QDir(setup.Destination).absolutePath());
    IncludeReplayer = setup.IncludeReplayer;
    WriteAutorun = setup.WriteAutorun;
    SplitOnDisks = setup.SplitOnDisks;
    FileFormat = setup.FileFormat;
    ColorDepth = setup.ColorDepth;
    PaletteMode = setup.PaletteMode;
    PaletteBitmap = setup.PaletteBitmap;
    JpegQuality = setup.JpegQuality;
    IconTextInMenus = setup.IconTextInMenus;
    NoTextInImageSlides = setup.NoTextInImageSlides;
    KeepOriginalNames = setup.KeepOriginalNames;
    SingleFile = setup.SingleFile;
    MinDigits = setup.MinDigits;
    KeepOriginalFiles = setup.KeepOriginalFiles;
    Scaling = setup.Scaling;
    IsSetUp = true;
}

bool TPrjVisitorOutput::Run(bool selectionOnly)
{
    PV_ASSERT(IsSetUp, kUnit, __LINE__);
    try {
        const QString destination = Destination;
        const ScopeGuard restore([this, destination] { Destination = destination; });
        RefuseShowFolders();
        QString workFolder;
        if (MakesSingleFile()) {
            // The show goes into the work folder; the destination gets the
            // package and the auto-run files.
            if (!QDir().mkpath(destination))
                throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(destination));
            bool cleared = false;
            workFolder = OutputSingleFile::PrepareWorkFolder(cleared);
            if (!cleared) GetPrjMsgViewer().ShowMessage(QStringLiteral("Error 456546"));
            Destination = workFolder;
        } else {
            SetTestCommand(Target(OutputFolder::ReplayerProgram), QStringList{Target(OutputFolder::ShowFile)});
        }
        Execute(selectionOnly);
        const bool result = !Stop;
        Destination = destination;
        // Also after a cancel: what was written is a show the medium starts.
        if (WriteAutorun) OutputFolder::WriteAutorunInf(Destination, GetExeName());
        if (result && MakesSingleFile()) {
            const QString package = Target(GetExeName());
            SetTestCommand(package, QStringList());
            OutputSingleFile::BuildSingleFileExe(workFolder, package);
        }
        return result;
    } catch (const EAbort &) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("Slide show output aborted"), moDSA);
        return false;
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(QStringLiteral("Slide show output failed. \r\n\r\n%1").arg(e.Message()));
        throw EAbort();
    }
}

void TPrjVisitorOutput::RefuseShowFolders()
{
    // The "folder exists" question of the dialog can be switched off: this
    // is the guard, before anything is written.
    QStringList folders{Destination};
    if (MakesSingleFile()) folders << OutputSingleFile::WorkFolder();
    for (const QString &folder : folders)
        if (const QString refusal = OutputSafety::Refusal(folder, *SourceProject); !refusal.isEmpty())
            throw Exception(refusal);
}

bool TPrjVisitorOutput::MakesSingleFile() const { return SingleFile && (Purpose == opDisk || Purpose == opCDROM); }

void TPrjVisitorOutput::SetTestCommand(const QString &program, const QStringList &arguments)
{
    TestProgram = program;
    TestArguments = arguments;
    EditorHooks::Instance().SetTestCommand(TestProgram, TestArguments);
}

QString TPrjVisitorOutput::SourcePath(const QString &stored) const
{
    return TQVNodeData::LocalPath(stored, SourceProject);
}

QString TPrjVisitorOutput::Target(const QString &baseName) const { return Destination + u'/' + baseName; }

QString TPrjVisitorOutput::GetExeName() const
{
    return OutputFolder::GetExeName(SingleFile, SourceProject ? SourceProject->FileName() : QString(), Destination);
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
        if (!QDir().mkpath(Destination))
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(Destination));
        CopyElements();
        MakeCopy();
        SetLogo();
        if (Purpose != opConversion) ConvertSlidesForReplayer();
        // All names first, so that pages and links may name later slides.
        for (int i = 0; i < Project->GetNodeCount(); ++i) GetNodeOutputName(i);
        ShowWarnings();
        // Web pages play no sound.
        if (Purpose == opHTML)
            for (int i = m_copy->GetNodeCount() - 1; i >= 0; --i)
                if (IsAudioKind(m_copy->GetNode(i)->GetKind())) m_copy->DeleteNode(i);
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
    if (IncludeReplayer || MakesSingleFile()) OutputFolder::CopyElement(OutputFolder::ReplayerProgram, Destination);
    if (Purpose == opHTML)
        for (const QString &picture : NavigatorPictures()) OutputFolder::CopyElement(picture, Destination);
}

void TPrjVisitorOutput::MakeCopy()
{
    m_copy = std::make_unique<TPrjDataSaved>();
    m_copy->Assign(*SourceProject);
    Project = m_copy.get();
    // A frame size this editor's global defaults give is not in the show's
    // file, and the replayer does not have those defaults: the show keeps
    // the size it has here.
    m_copy->SetFrameWidth(m_copy->GetFrameWidth());
    m_copy->SetFrameHeight(m_copy->GetFrameHeight());
    if (NoTextInImageSlides) m_copy->SetShowTextInImageSlides(false);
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
    if (Purpose == opPreview) return;
    QString text;
    bool audio = false;
    bool frames = false;
    for (int i = 0; i < m_copy->GetNodeCount(); ++i) {
        const int kind = m_copy->GetNode(i)->GetKind();
        audio = audio || IsAudioKind(kind);
        frames = frames || kind == 10 || kind == 5;
    }
    if ((Purpose == opHTML || Purpose == opConversion) && audio)
        text += QStringLiteral("Audio items were found in the project. \r\nWhen outputting as HTML, no audio will no be "
                               "included in the resulting output.\r\n\r\n");
    if (Purpose == opHTML && frames)
        text += QStringLiteral("When outputting as HTML, all slides with text or image objects will be converted to "
                               "flat images in the resulting output.\r\n\r\n");
    if (Purpose == opHTML)
        text += QStringLiteral("When outputting as HTML, there will be no transitions in the resulting output. This "
                               "ensures the slide show can be displayed using any browser on any computer.\r\n\r\n");
    if (!text.isEmpty()) GetPrjMsgViewer().ShowMessage(text, moDSA);
}

void TPrjVisitorOutput::BeginProgress()
{
    if (!Progress) return;
    const bool superPalette = ColorDepth == 0 && PaletteMode == 1;
    Progress->BeginMainJob(MainJobName, m_copy->GetNodeCount() + (superPalette ? 1 : 0));
}

void TPrjVisitorOutput::ChoosePalette()
{
    if (ColorDepth != 0) return;
    TPalette palette;
    if (PaletteMode == 1) {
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
    } else if (PaletteMode == 2) {
        if (!PaletteBitmap) {
            GetPrjMsgViewer().ShowError(QStringLiteral(
                "A bitmappicture with a 256-colour palette must be selected in \"Graphics/Color reduction\""));
            throw EAbort();
        }
        palette = PaletteBitmap->Palette();
    }
    GetGfxMachine().ReductionPalette = palette;
}

void TPrjVisitorOutput::ReleaseRun()
{
    m_workers.reset();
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
    if (Completed && m_copy && (Purpose == opDisk || Purpose == opCDROM || Purpose == opPreview))
        m_copy->SaveToFile(Target(OutputFolder::ShowFile));
}

void TPrjVisitorOutput::BeforeNode()
{
    ++m_nodesBegun;
    // Now the nodes the visit goes through are known (a selection has
    // dropped the others).
    if (m_nodesBegun == 1) StartWorkers();
    if (Progress) Progress->BeginSubJob(QStringLiteral("Slide %1").arg(m_nodesBegun), 1);
}

void TPrjVisitorOutput::AfterNode()
{
    // A picture of this slide or an earlier one that could not be written
    // ends the run here, as it would have where it was written.
    if (m_workers) m_workers->Check();
    if (!Progress) return;
    Progress->Step();
    if (Progress->Cancelled()) Stop = true;
}

void TPrjVisitorOutput::StartWorkers()
{
    int count = Workers > 0 ? Workers : std::clamp(QThread::idealThreadCount(), 1, 8);
    // Converted pictures are made one by one.
    if (Purpose == opConversion) count = 1;
    if (count <= 1) return;
    // Every picture format is registered before the threads look one up.
    PictureKit::Start();
    TGfxMachine &gfx = GetGfxMachine();
    const QSize tileSize = gfx.TileSize.isEmpty() ? EditorHooks::Instance().ThumbnailSize() : gfx.TileSize;
    m_workers = std::make_unique<TOutputWorkers>(
        count, tileSize, gfx.ReductionPalette,
        [this](TGfxMachine &worker, const QString &file, bool scaled) { return ReadForOutput(worker, file, scaled); });
    std::vector<TOutputWorkers::TPicture> plan;
    for (const auto &[file, scaled] : PlannedPictures()) plan.push_back({file, scaled});
    m_workers->Plan(std::move(plan));
}

// ---- naming -------------------------------------------------------------------

QString TPrjVisitorOutput::GetNodeOutputName(int nodeIndex)
{
    TQVNodeData *node = Project->GetNode(nodeIndex);
    if (!node->OutputName.isEmpty()) return node->OutputName;
    QString name;
    if (KeepOriginalNames) name = TQVNodeData::BaseNameOf(node->GetMediaFilePath());
    if (name.isEmpty()) name = OutputNames::Generated(node->GetKind(), nodeIndex, MinDigits);
    node->OutputName = UsedNames.Take(name);
    return node->OutputName;
}

QString TPrjVisitorOutput::GetOutputName(int nodeIndex, int objectIndex)
{
    const QString nodeName = GetNodeOutputName(nodeIndex);
    if (objectIndex < 0) return nodeName;
    auto *frame = dynamic_cast<TFrameNodeData *>(Project->GetNode(nodeIndex));
    PV_ASSERT(frame != nullptr, kUnit, __LINE__);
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
    if (Purpose == opPreview) return;
    const TInBitmap *picture = gfx.WorkBitmap();
    if (!picture || picture->Empty()) return;
    qint64 w = picture->Width();
    qint64 h = picture->Height();
    const TOutputScaling &s = Scaling;
    if (s.ScalePct != 100) {
        // At least one pixel each way: an empty picture cannot be written.
        w = std::max<qint64>(1, qint64(s.ScalePct) * w / 100);
        h = std::max<qint64>(1, qint64(s.ScalePct) * h / 100);
        CheckPictureSize(w, h);
        gfx.ResizeWorkBitmap(int(w), int(h), false);
    }
    const QRect fit = CalcImagePlacement(int(w), int(h), s.MaxWidth, s.MaxHeight, s.MinWidth, s.MinHeight,
                                         s.UseMaxSize, s.UseMinSize, true, false);
    if (fit.width() != w || fit.height() != h) {
        CheckPictureSize(std::max(1, fit.width()), std::max(1, fit.height()));
        gfx.ResizeWorkBitmap(std::max(1, fit.width()), std::max(1, fit.height()), false);
    }
    if (s.UseBorderColor && s.UseMinSize) {
        const TInBitmap *fitted = gfx.WorkBitmap();
        CheckPictureSize(std::max(fitted->Width(), s.MinWidth), std::max(fitted->Height(), s.MinHeight));
        gfx.PadWorkBitmap(s.MinWidth, s.MinHeight, s.BorderColor);
    }
}

QString TPrjVisitorOutput::ConvertPictureFile(const QString &source, const QString &baseName, int format, int depth,
                                              bool noStamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(source);
    ScaleForOutput();
    return gfx.SaveWorkBitmap(format, depth, Target(baseName), noStamp, JpegQuality);
}

std::unique_ptr<TBitmap> TPrjVisitorOutput::ReadForOutput(TGfxMachine &gfx, const QString &file, bool scaled) const
{
    gfx.LoadImage(file);
    if (scaled) ScaleForOutput(gfx);
    return gfx.GetWorkBitmapCopy();
}

std::unique_ptr<TBitmap> TPrjVisitorOutput::ReadPicture(const QString &file, bool scaled)
{
    if (m_workers)
        if (std::unique_ptr<TBitmap> picture = m_workers->Take(file, scaled)) return picture;
    // A service of its own, as an object reading its file has.
    TGfxMachine reader;
    return ReadForOutput(reader, file, scaled);
}

QString TPrjVisitorOutput::SaveOutputPicture(std::unique_ptr<TBitmap> picture, int format, int depth,
                                             const QString &baseName, bool noStamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    const QString file = TGfxMachine::SavedFileName(format, Target(baseName));
    if (m_workers && !file.isEmpty() && !picture->Empty() && (noStamp || !gfx.LogoBitmap)) {
        m_workers->Save(std::move(picture), format, depth, Target(baseName), JpegQuality);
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
    if (!m_workers || file.isEmpty() || !gfx.WorkBitmap() || gfx.WorkBitmap()->Empty() || gfx.HasJpegQuality)
        return gfx.SaveWorkBitmap(format, depth, Target(baseName), noStamp, JpegQuality);
    // The stamp is drawn here: through a slide's objects, on this thread.
    if (!noStamp) gfx.StampLogo(*gfx.WorkBitmap());
    m_workers->Save(gfx.ExtractWorkBitmap(), format, depth, Target(baseName), JpegQuality);
    gfx.ResetWorkBitmap();
    return file;
}

void TPrjVisitorOutput::WaitForWrites()
{
    if (m_workers) m_workers->WaitWrites();
}

QString TPrjVisitorOutput::SaveSlideBitmap(const TBitmap &bitmap, const QString &baseName, bool stamp)
{
    TGfxMachine &gfx = GetGfxMachine();
    gfx.AssignBitmap(bitmap);
    return gfx.SaveWorkBitmap(FileFormat, ColorDepth, Target(baseName), !stamp, JpegQuality);
}

// ---- the node visits but frames ---------------------------------------------------

void TPrjVisitorOutput::VisitImageNode(TQVNodeData &node)
{
    // Every other purpose made its image slides complex slides first.
    PV_ASSERT_MSG(Purpose == opConversion, QStringLiteral("34534"), kUnit, __LINE__);
    const QString written = ConvertPictureFile(SourcePath(node.GetMediaFilePath()), GetNodeOutputName(CurrentIndex),
                                               FileFormat, ColorDepth, false);
    node.SetMediaFilePath(Paths::FileName(written));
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
    Project->ReplaceNode(CurrentIndex, std::move(frame));
}

void TPrjVisitorOutput::VisitAudioNode(TQVNodeData &node)
{
    const QString source = SourcePath(node.GetMediaFilePath());
    // The show of the Run commands plays sounds where they are; a relative
    // name would be looked for beside that show.
    if (Purpose == opPreview) {
        node.SetMediaFilePath(source);
        return;
    }
    if (!QFileInfo(source).isFile())
        throw Exception(QStringLiteral("Audio file \"%1\" not found in slide %2").arg(source).arg(CurrentIndex + 1));
    const QString target =
        Target(GetNodeOutputName(CurrentIndex) + TQVNodeData::ExtensionOf(node.GetMediaFilePath()).toUpper());
    OutputFolder::CopyOwned(source, target);
    node.SetMediaFilePath(Paths::FileName(target));
}

std::unique_ptr<TPrjVisitorOutput> ProduceVisitor(int purpose)
{
    if (purpose < 0 || purpose > opPreview)
        GetQxError().ProgramError(QStringLiteral("Illegal purpose type"), QStringLiteral("ProduceVisitor"));
    if (purpose == opHTML) return std::make_unique<TPrjVisitorOutputHTML>();
    return std::make_unique<TPrjVisitorOutputFiles>();
}
