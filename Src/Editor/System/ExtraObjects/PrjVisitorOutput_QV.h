#pragma once
// Publishing a project: the output visitor turns a copy of the project into
// a show the replayer plays (or into converted pictures) and writes it into a
// destination folder. The user's project is never changed: each run converts
// a deep copy of it.
//
// The replayer plays only complex slides and sounds and reads only BMP and
// JPEG pictures, so image, menu and template slides become complex slides,
// texts the replayer cannot draw become pictures, every picture is written
// again (scaled, stamped with the logo) into the destination, sounds are
// copied beside them and the converted copy is saved there as
// "AUTOSHOW.QVP". The temporary show of the Run commands (purpose 4) leaves
// BMP and JPEG pictures and sounds where they are.
//
// One visitor serves one run: ProduceVisitor, set Progress, Setup, Run, free.
// The run uses the process-wide image service; nothing else may use it
// meanwhile.
#include "Src/Common/LinkedPictures_QV.h"
#include "Src/Common/PrjVisitorU_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputNames_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputWorkers_QV.h"
#include "platform/base/Colors.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TBitmap;
class TFrameNodeData;
class TGfxMachine;
class TPrjDataSaved;
class TQVObject;
class TqxBasicProgress;

enum TOutputPurpose : uint8_t { opDisk = 0, opCDROM = 1, opHTML = 2, opConversion = 3, opPreview = 4 };

// How the pictures of a run are sized: the output dialog's settings; the Run
// commands scale nothing.
struct TOutputScaling {
    int ScalePct = 100;
    bool UseMaxSize = false;
    int MaxWidth = 0;
    int MaxHeight = 0;
    bool UseMinSize = false;
    int MinWidth = 0;
    int MinHeight = 0;
    // With the minimum size: the picture is centred on a canvas of at least
    // the minimum size in this colour.
    bool UseBorderColor = false;
    TColor BorderColor = TColor(0);
};

// What a run is set up with: the output dialog's choices (the Run commands
// pass their own). The visitor keeps one copy of them (Settings).
struct TOutputSetup {
    // The project to publish (not owned): its file name names the
    // single-file program and resolves relative picture names.
    TPrjDataSaved *SourceProject = nullptr;
    TOutputPurpose Purpose = opDisk;
    // The destination folder; made when missing.
    QString Destination;
    // Copy the replayer into the destination.
    bool IncludeReplayer = false;
    // Write "AUTORUN.INF" (and "autorun") after the run.
    bool WriteAutorun = false;
    // Carried; nothing depends on it.
    bool SplitOnDisks = false;
    // The format of written pictures (TGfxSaveFormat: 0 BMP, 2 JPEG) and
    // its depth: 0 256 colours (BMP only), 2 true colour.
    int FileFormat = 2;
    int ColorDepth = 2;
    // 0 each picture its own palette, 1 one palette made from the pictures
    // of the image slides, 2 PaletteBitmap's palette, 3 none.
    int PaletteMode = 3;
    const TBitmap *PaletteBitmap = nullptr;
    int JpegQuality = 90;
    bool IconTextInMenus = false;
    // The copy's image slides show no captions.
    bool NoTextInImageSlides = false;
    // Files are named after their source files where there is one.
    bool KeepOriginalNames = false;
    // Purposes 0 and 1: the show is packed into one program file, the
    // destination gets only that and the auto-run files.
    bool SingleFile = false;
    // The least number of digits of the slide number in generated names.
    int MinDigits = 3;
    // BMP and JPEG backgrounds are copied as they are.
    bool KeepOriginalFiles = false;
    TOutputScaling Scaling;
    // Threads that read, draw and write the slides' pictures beside the run
    // (OutputWorkers): 0 one per processor, at most 8; 1 none, the run does
    // all itself. The files are the same either way.
    int Workers = 0;
};

class TPrjVisitorOutput : public TPrjVisitor {
public:
    TPrjVisitorOutput();
    ~TPrjVisitorOutput() override;

    // Keeps the setup as Settings.
    void Setup(const TOutputSetup &setup);
    // Publishes the whole project, or with selectionOnly the nodes from
    // RangeFirst to RangeLast. True only when every node was visited and the
    // user did not cancel. A run ended by a refusal (EAbort) says "Slide show
    // output aborted" and returns false; any other failure shows "Slide show
    // output failed." with its reason and raises EAbort, so the caller's
    // next steps do not run. Files written so far stay (with worker
    // threads, those written before the failed one in the run's order). A
    // destination that holds a file of the show fails so before anything
    // is written. A single-file run writes the show into a work folder of
    // its own (OutputSingleFile), removed when the run ends, and, when it
    // succeeded, packs it into the destination as GetExeName(); the
    // auto-run files go beside it. A run that went through and met
    // pictures it could not read (their message pictures take their place,
    // a copyright logo's on every picture) ends with one box naming them
    // and their slides (UnreadableNotice).
    bool Run(bool selectionOnly);
    // The text of that box after the last run; empty when every picture
    // was read.
    QString UnreadableNotice() const;

    // The run's settings as Setup was given them, the destination made an
    // absolute path.
    TOutputSetup Settings;
    bool IsSetUp = false;
    // Set by the caller before Run (not owned; may be none). A cancel in it
    // ends the run after the current node.
    TqxBasicProgress *Progress = nullptr;
    // Every base name handed out in this run.
    OutputNames::TUsedNames UsedNames;
    // The main job's title in the progress.
    QString MainJobName = QStringLiteral("Generating Slide Show");
    // How the result is started (also handed to the editor): the replayer
    // of the destination with its project file, or the single-file package
    // alone.
    QString TestProgram;
    QStringList TestArguments;

    void BeginVisit() override;
    void EndVisit() override;
    void BeforeNode() override;
    void AfterNode() override;
    void VisitImageNode(TQVNodeData &node) override;
    void VisitMenuNode(TQVNodeData &node) override;
    void VisitFrameNode(TQVNodeData &node) override;
    void VisitAudioNode(TQVNodeData &node) override;

    // The node's output base name, chosen once (see OutputNames).
    QString GetNodeOutputName(int nodeIndex);
    // objectIndex -1, and a frame's background picture: the node's name;
    // any other object: the node's name, "_Image" and the number of image
    // objects before it, made unique.
    QString GetOutputName(int nodeIndex, int objectIndex);
    // The image service's working bitmap scaled, fitted and padded by
    // Scaling; nothing in purpose 4. A size past the largest bitmap raises
    // EOutOfResources.
    void ScaleForOutput();
    // The same on any service (a worker's).
    void ScaleForOutput(TGfxMachine &gfx) const;
    // The size ScaleForOutput gives a picture of size.
    QSize OutputSize(QSize size) const;
    // What writing a picture read at width x height holds at the size it is
    // written: copies 32-bit pictures of that size, the file's bytes at
    // fileBits a pixel, and the picture scaled to it when the size changes;
    // more than the picture budget when no bitmap holds that size. Counted
    // against the budget with the reading.
    int64_t WritingBytes(int64_t width, int64_t height, int copies, int fileBits = 0) const;
    // What a worker holds to write a picture of size handed over to it at
    // bits a pixel, as TGfxMachine::SaveWorkBitmap writes it in format: the
    // picture, the service's 32-bit working bitmap where it is copied from
    // the picture, and what the writer makes of it, as ConvertPictureFile
    // counts it (a bitmap file from a copy, held whole as bytes; a JPEG's
    // bytes at a byte a pixel).
    static int64_t SavingBytes(QSize size, int bits, bool copied, int format);
    // The picture file loaded, scaled and written under baseName in format
    // and depth (stamped unless noStamp); the file written.
    QString ConvertPictureFile(const QString &source, const QString &baseName, int format, int depth, bool noStamp);
    // The bitmap written under baseName in the run's format, stamped when
    // asked; the file written.
    QString SaveSlideBitmap(const TBitmap &bitmap, const QString &baseName, bool stamp);
    // The program that starts the result (OutputFolder::GetExeName).
    QString GetExeName() const;

    // The full path of the first page the last run wrote: empty but after a
    // run of web pages. "Test &Result" opens it.
    static QString HTMLStartPage();

    // The navigator pictures a run of web pages copies beside its pages.
    static const QStringList &NavigatorPictures();

protected:
    // Where a stored media path points (relative: beside the source project).
    QString SourcePath(const QString &stored) const;
    // A picture file as the run uses it: read as an object reads its file,
    // scaled for output when asked (a background picture), by the worker
    // threads when they read it ahead; fit says how its object fits it
    // afterwards (counted against the picture budget with the reading).
    std::unique_ptr<TBitmap> ReadPicture(const QString &file, bool scaled, const TOutputWorkers::TFit &fit);
    // Notes whether the replayer will read the picture file it is left to
    // (it is not written again): by the worker threads when they looked at
    // it ahead.
    void CheckPicture(const QString &file);
    // Gives the image objects of frame that read a picture file their
    // pictures (ReadPicture) as their loaded content.
    void LoadFramePictures(TFrameNodeData &frame);
    // Frame drawn whole as CreateBitmap draws it (its pictures loaded),
    // scaled for output and written under baseName in the run's format,
    // stamped; the file written (or to be written), its picture's size in
    // size. The frame then names that file as its picture and is released.
    // The worker threads draw it, in the run's order, where nothing of the
    // drawing needs this thread (DrawsOnWorkers); the frame is then theirs
    // until WaitForWrites: nothing of it may be read meanwhile.
    QString WriteSlidePicture(TFrameNodeData &frame, const QString &baseName, QSize &size);
    // A file of bytes (a page) written by a worker when there are workers.
    void WriteFile(const QString &file, const QByteArray &bytes);
    // Before the run writes file itself: stops after a failed write of the
    // workers, and keeps what the file holds while one may still fail;
    // after: the file counts in the run's order.
    void BeforeWriting(const QString &file);
    QString Written(const QString &file);
    // Writes picture (the service's working bitmap) under baseName as
    // TGfxMachine::SaveWorkBitmap does, stamped unless noStamp, by a worker
    // when there are workers; the file written (or to be written).
    QString SaveOutputPicture(std::unique_ptr<TBitmap> picture, int format, int depth, const QString &baseName,
                              bool noStamp);
    QString SaveWorkPicture(int format, int depth, const QString &baseName, bool noStamp);
    // Returns once every picture handed to the workers is written (and the
    // frames they drew are the run's again): before the run draws a slide
    // that may show what it wrote (a link to another slide, a menu's
    // thumbnails).
    void WaitForWrites();
    // The folder the run writes into (the destination, or the single-file
    // run's work folder) + "/" + base name.
    QString Target(const QString &baseName) const;
    // The run packs a single-file show (purposes 0 and 1 only).
    bool MakesSingleFile() const;
    // The start page of this run, once the first page is written.
    static void SetHTMLStartPage(const QString &page);

private:
    // The name of object objectIndex of frame, whose own name is set.
    QString ObjectOutputName(TFrameNodeData &frame, int objectIndex);
    // What a run holds until its end: the copy, the output palette, the
    // progress.
    void ReleaseRun();
    void SetTestCommand(const QString &program, const QStringList &arguments);
    // Raises with the reason when the destination holds a file of the show
    // (OutputSafety).
    void RefuseShowFolder();
    // The run writes "AUTOSHOW.QVP" into the destination.
    bool WritesShowFile() const;
    void CopyElements();
    void MakeCopy();
    void SetLogo();
    void ConvertSlidesForReplayer();
    void ShowWarnings();
    void BeginProgress();
    void ChoosePalette();
    void OutputImageObject(TFrameNodeData &frame, int objectIndex);
    // The workers and the pictures the visit will read, in its order.
    void StartWorkers();
    std::vector<TOutputWorkers::TPicture> PlannedPictures();
    // A picture read as ReadPicture reads it, on gfx.
    std::unique_ptr<TBitmap> ReadForOutput(TGfxMachine &gfx, const QString &file, bool scaled,
                                           const TOutputWorkers::TFit &fit) const;
    // The size a picture is read at for output: scaled for output when
    // asked (without its padding) and fitted to its object where that
    // shrinks it, when nothing pads it first; a picture larger than that
    // is then never held whole.
    std::function<QSize(QSize)> OutputShown(bool scaled, const TOutputWorkers::TFit &fit) const;
    // What is made of a picture of width x height read for output once its
    // reader let go of it: the padding of a picture scaled for output, and
    // the copy fitted to its object where that copies it.
    int64_t FittingBytes(int64_t width, int64_t height, bool scaled, const TOutputWorkers::TFit &fit) const;
    // Why gfx cannot read file as the replayer reads it (empty when it can).
    static QString WhyUnreadable(TGfxMachine &gfx, const QString &file);
    // Notes a picture of the current slide that could not be read (why is
    // empty when it could).
    void NoteUnreadable(const QString &file, const QString &why);
    // The steps ScaleForOutput takes with a picture of size: resize for
    // each resampling, pad for the padding (either may be empty); the size
    // at the end.
    QSize ScaleSteps(QSize size, const std::function<void(int width, int height)> &resize,
                     const std::function<void()> &pad) const;
    // Whether ScaleForOutput pads what it scales.
    bool PadsForOutput() const;
    // The padding ScaleForOutput gives a picture already at its size.
    void PadForOutput(TGfxMachine &gfx) const;
    // The size ScaleForOutput resizes a picture of size to, before padding.
    QSize ResizedForOutput(QSize size) const;
    // Nothing of drawing frame needs this thread (see WriteSlidePicture).
    bool DrawsOnWorkers(TFrameNodeData &frame) const;
    // The frames the workers drew get their written pictures and are
    // released, as this thread does with those it draws.
    void TakeBackDrawnFrames();

    // The text replaced by a picture object of it, composed over canvas.
    void RasteriseText(TFrameNodeData &frame, int objectIndex, TBitmap &canvas);

    std::unique_ptr<TPrjDataSaved> m_copy;
    std::unique_ptr<TOutputWorkers> m_workers;
    // The pictures of linked slides kept for the run (on its thread).
    std::unique_ptr<TRenderingNodes::TKeep> m_keepLinked;
    // Nodes begun so far in this visit: the next one's number.
    int m_nodesBegun = 0;
    // Where this run writes: the destination or the work folder.
    QString m_folder;
    bool m_selectionOnly = false;
    // The index in the source project of each node of the copy (web pages
    // leave the sounds out).
    std::vector<int> m_sourceIndexes;
    // The pictures the run could not read: slide number (from 1; kLogo
    // for the copyright logo or its mask), file, why.
    static constexpr int kLogo = 0;
    struct TUnreadable {
        int Slide;
        QString File;
        QString Why;
    };
    std::vector<TUnreadable> m_unreadable;
    // Frames the workers draw, with the pictures written of them.
    std::vector<std::pair<TFrameNodeData *, QString>> m_drawnFrames;
};

// The visitor of every purpose that writes pictures and a project file:
// menu slides become complex slides of their thumbnails.
class TPrjVisitorOutputFiles : public TPrjVisitorOutput {
public:
    void VisitMenuNode(TQVNodeData &node) override;
};

// A new visitor for a purpose: 0, 1, 3 and 4 write files, 2 web pages
// (TPrjVisitorOutputHTML); anything else is the program error "Illegal
// purpose type".
std::unique_ptr<TPrjVisitorOutput> ProduceVisitor(int purpose);
