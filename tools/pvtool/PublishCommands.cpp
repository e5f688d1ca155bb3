// The publishing probe: a project written out as a show folder (or as
// converted pictures) exactly as the output visitor does it.
#include "tools/pvtool/Commands.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Misc_Prj.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "Src/Pool/quorixError.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/RunFolder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/PromptLog.h"


namespace {

// The progress of the run; with a limit it is cancelled once that many
// steps are done, as a user's Cancel would.
class TCancellingProgress : public TqxBasicProgress {
public:
    // -1 never cancels. With N >= 0, Cancel is called in the step that brings StepCount to N and
    // in each step after it; with 0, that is the very first step.
    int CancelAfter = -1;
    void Step() override
    {
        // The base Step runs first, so StepCount already counts this step when the limit is
        // checked.
        TqxBasicProgress::Step();
        if (CancelAfter >= 0 && StepCount >= CancelAfter) Cancel();
    }
};

// The test command the run hands to the editor.
class TTestCommandHooks : public TNullEditorHooks {
public:
    // The hooks install themselves on construction and reinstall the previous hooks on
    // destruction; the command declares them before the run's block, so Program and Arguments can
    // still be read after it.
    TTestCommandHooks() : m_previous(EditorHooks::Install(this)) {}
    ~TTestCommandHooks() override { EditorHooks::Install(m_previous); }
    // Each call overwrites the earlier values, so only the last test command set is kept.
    void SetTestCommand(const QString &program, const QStringList &arguments) override
    {
        Program = program;
        Arguments = arguments;
    }
    QString Program;
    QStringList Arguments;

private:
    IEditorHooks *m_previous;
};

// The global defaults this run read are dropped, never written back.
struct DropGlobalDefaults {
    ~DropGlobalDefaults()
    {
        // The global instance is released while a Replayer RunMode::Scope is held.
        RunMode::Scope replayer(RunMode::TRunMode::Replayer);
        TGlobalPrjProperties::ReleaseInstance();
    }
};

bool ParseColour(const QString &text, TColor &colour)
{
    bool ok = false;
    const uint rgb = text.toUInt(&ok, 16);
    // The text must parse as hex and be exactly six characters long; "FF8000" gives red 255, green
    // 128, blue 0.
    if (!ok || text.size() != 6) return false;
    colour = Colors::RGB(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
    return true;
}

}

PV_COMMAND("publish",
           "PROJECT DEST [--purpose 0..4] [--format jpeg|bmp|bmp256] [--quality Q] [--palette 0|1|2] "
           "[--palette-bitmap FILE] [--min-digits N] [--keep-names] [--keep-files] [--replayer] [--autorun] "
           "[--no-text] [--scale P] [--max W H] [--min W H] [--border RRGGBB] [--selection FIRST LAST] "
           "[--cancel-after N] [--single-file] [--exit-page URL] [--navigator 0|1] [--navigator-position 0..5] "
           "[--alt-text 0..4] [--alt-custom TEXT] [--center 0|1] [--icon-text] [--workers N]   publishes PROJECT "
           "into the folder DEST as the output dialog does (purpose 0 disk, 1 CD-ROM, 2 web pages, 3 conversion, 4 "
           "the Run commands' show; JPEG of quality 90, 3 digits by default; --single-file packs a disk or CD-ROM "
           "show into one program behind Elements/Extractor; the web pages' options default to the project's, the "
           "exit page to ../index.html; --workers N threads make the pictures, 0 one per processor, 1 none), the "
           "replayer and the navigator pictures taken from the program folder's Elements; "
           "every box answered with its default; prints result=true|false, box=KIND|CAPTION|TEXT per box, "
           "test-program=, test-arg= and start-page=")
{
    // PROJECT and DEST are required; everything after them is optional.
    if (args.size() < 2) return 2;
    TOutputSetup setup;
    setup.Purpose = opDisk;
    setup.Destination = args[1];
    // FileFormat 2 with ColorDepth 2 is the same pair --format jpeg sets; bmp is 0/2 and bmp256 is
    // 0/0.
    setup.FileFormat = 2;
    setup.ColorDepth = 2;
    setup.PaletteMode = 0;
    setup.JpegQuality = 90;
    setup.MinDigits = 3;
    QString paletteFile;
    bool selection = false;
    // The range is always handed to the visitor, but whether Run uses it depends on the
    // --selection flag.
    int range[2] = {0, 0};
    int cancelAfter = -1;
    // The web pages' options: set ones only; the rest come from the project.
    QString exitPage = QStringLiteral("../index.html");
    // -1, like the unset altCustomSet, means the option was not given, and the project's own value
    // is used later.
    int navigator = -1;
    int navigatorPosition = -1;
    int altText = -1;
    QString altCustom;
    bool altCustomSet = false;
    int center = -1;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        // next() consumes the following argument by advancing i; when none is left it throws, e.g.
        // a final "--quality" gives "--quality needs a value".
        const auto next = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == "--purpose") {
            setup.Purpose = TOutputPurpose(PvTool::NumberArg(next(), 0, 4));
        } else if (a == "--format") {
            const QString format = next();
            if (format == "jpeg") {
                setup.FileFormat = 2;
                setup.ColorDepth = 2;
            } else if (format == "bmp") {
                setup.FileFormat = 0;
                setup.ColorDepth = 2;
            } else if (format == "bmp256") {
                setup.FileFormat = 0;
                setup.ColorDepth = 0;
            } else {
                // An unknown format throws, whereas an unknown option or a bad --border returns 2.
                throw EConvertError(QStringLiteral("Unknown format %1").arg(format));
            }
        } else if (a == "--quality") {
            setup.JpegQuality = int(PvTool::NumberArg(next(), 1, 100));
        } else if (a == "--palette") {
            setup.PaletteMode = int(PvTool::NumberArg(next(), 0, 2));
        } else if (a == "--palette-bitmap") {
            paletteFile = next();
        } else if (a == "--min-digits") {
            setup.MinDigits = int(PvTool::NumberArg(next(), 1, 100));
        } else if (a == "--keep-names") {
            setup.KeepOriginalNames = true;
        } else if (a == "--keep-files") {
            setup.KeepOriginalFiles = true;
        } else if (a == "--replayer") {
            setup.IncludeReplayer = true;
        } else if (a == "--autorun") {
            setup.WriteAutorun = true;
        } else if (a == "--no-text") {
            setup.NoTextInImageSlides = true;
        } else if (a == "--scale") {
            setup.Scaling.ScalePct = int(PvTool::NumberArg(next(), 1, 9999));
        } else if (a == "--max") {
            setup.Scaling.UseMaxSize = true;
            // --max and --min each read two values, width first and then height.
            setup.Scaling.MaxWidth = int(PvTool::NumberArg(next(), 1, 100000));
            setup.Scaling.MaxHeight = int(PvTool::NumberArg(next(), 1, 100000));
        } else if (a == "--min") {
            setup.Scaling.UseMinSize = true;
            setup.Scaling.MinWidth = int(PvTool::NumberArg(next(), 1, 100000));
            setup.Scaling.MinHeight = int(PvTool::NumberArg(next(), 1, 100000));
        } else if (a == "--border") {
            setup.Scaling.UseBorderColor = true;
            if (!ParseColour(next(), setup.Scaling.BorderColor)) return 2;
        } else if (a == "--selection") {
            selection = true;
            // The selection bounds go through IntArg only, with no range check at this point.
            range[0] = PvTool::IntArg(next());
            range[1] = PvTool::IntArg(next());
        } else if (a == "--single-file") {
            setup.SingleFile = true;
        } else if (a == "--exit-page") {
            exitPage = next();
        } else if (a == "--navigator") {
            navigator = int(PvTool::NumberArg(next(), 0, 1));
        } else if (a == "--navigator-position") {
            navigatorPosition = int(PvTool::NumberArg(next(), 0, 5));
        } else if (a == "--alt-text") {
            altText = int(PvTool::NumberArg(next(), 0, 4));
        } else if (a == "--alt-custom") {
            altCustom = next();
            altCustomSet = true;
        } else if (a == "--center") {
            center = int(PvTool::NumberArg(next(), 0, 1));
        } else if (a == "--icon-text") {
            setup.IconTextInMenus = true;
        } else if (a == "--workers") {
            setup.Workers = int(PvTool::NumberArg(next(), 0, 64));
        } else if (a == "--cancel-after") {
            cancelAfter = int(PvTool::NumberArg(next(), 0, 1000000));
        } else {
            // Options may come in any order; an option given twice keeps its last value.
            return 2;
        }
    }

    // The box log lives in a run folder and is read back only after the run's block has ended and
    // its prompt service is gone.
    const TRunFolder boxes(QStringLiteral("pvtool-boxes"));
    const QString boxLog = boxes.Path() + QStringLiteral("/boxes.log");
    TTestCommandHooks hooks;
    TQVMisc::InstallStamping();
    bool result = false;
    {
        TLoggingPromptService prompts(boxLog);
        // Restores the previous prompt service on leaving; declared after the service, so it is
        // destroyed first and no freed service stays installed.
        struct InstallPrompts {
            IPromptService *previous;
            explicit InstallPrompts(IPromptService &p) : previous(&Prompts::Instance()) { Prompts::SetInstance(&p); }
            ~InstallPrompts() { Prompts::SetInstance(previous); }
        } installed(prompts);
        // Declared ahead of the project, the palette and the visitor, so the defaults are dropped
        // only after all of them are destroyed.
        const DropGlobalDefaults dropDefaults;
        TPrjDataSaved project;
        project.LoadFromIniFile(args[0], true);
        // The setup keeps the palette's address, so the palette lives in the same block as the
        // run.
        TBitmap palette;
        if (!paletteFile.isEmpty()) {
            palette.LoadFromFile(paletteFile);
            setup.PaletteBitmap = &palette;
        }
        setup.SourceProject = &project;
        // Only an HTML visitor receives the web page options; for the other purposes, --navigator,
        // --alt-text, --center and --exit-page have no effect.
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(setup.Purpose);
        if (auto *html = dynamic_cast<TPrjVisitorOutputHTML *>(visitor.get())) {
            // As the output dialog loads them from the project.
            html->SetHTMLOptions(navigator >= 0 ? navigator == 1 : project.GetNavigatorVisible(),
                                 navigatorPosition >= 0 ? navigatorPosition : project.GetNavigatorPosition(),
                                 project.GetNavigatorNearFrame(),
                                 altText >= 0 ? altText : project.GetAlternateTextType(),
                                 altCustomSet ? altCustom : project.GetAlternateTextCustom(),
                                 center >= 0 ? center == 1 : project.GetCenterSlides());
            html->ExitPage = exitPage;
        }
        TCancellingProgress progress;
        progress.SeperateSubJobUnits = true;
        // The visitor is given this progress model, so --cancel-after stops the run as a user's
        // Cancel would.
        progress.CancelAfter = cancelAfter;
        visitor->Progress = &progress;
        visitor->Setup(setup);
        visitor->RangeFirst = range[0];
        visitor->RangeLast = range[1];
        try {
            // Run is told whether --selection was given. An EAbort leaving it counts as
            // result=false; any other exception passes on.
            result = visitor->Run(selection);
        } catch (const EAbort &) {
            result = false;
        }
    }
    out << "result=" << (result ? "true" : "false") << "\n";
    QByteArray boxLines;
    FileSystem::ReadWhole(boxLog, boxLines);
    // Each non-empty line of the log, decoded as UTF-8, becomes one box= line.
    for (const QByteArray &line : boxLines.split('\n'))
        if (!line.isEmpty()) out << "box=" << QString::fromUtf8(line) << "\n";
    // Empty when the run never set a test command.
    out << "test-program=" << hooks.Program << "\n";
    for (const QString &arg : hooks.Arguments) out << "test-arg=" << arg << "\n";
    // HTMLStartPage is static, so it can be read after the visitor has been destroyed.
    out << "start-page=" << TPrjVisitorOutput::HTMLStartPage() << "\n";
    return 0;
}
