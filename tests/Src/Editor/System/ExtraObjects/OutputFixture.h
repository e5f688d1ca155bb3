#pragma once
// What the publishing tests share: a fixture project with every kind of
// slide and its source files, the probe's publishing run and its report, a
// fake replayer in the program folder, and a published show read back.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace OutputFixture {

// The source files of the fixture, beside its project file.
struct Fixture {
    QString dir;     // the project's folder
    QString project; // dir + "/show.QVP" (or the name asked for)
};

struct Published {
    QString result;
    QStringList boxes;
    QString testProgram;
    QStringList testArgs;
    QString startPage;
};

// The written show read back as the replayer reads it: stored names as
// they are.
// (Its properties inherit from the global defaults: a test holds them
// fresh for as long as it reads shows.)
struct Show {
    std::unique_ptr<TPrjDataSaved> project;
    explicit Show(const QString &file)
    {
        RunMode::Scope replayer(RunMode::TRunMode::Replayer);
        project = std::make_unique<TPrjDataSaved>();
        project->LoadFromIniFile(file, false);
    }
    TFrameNodeData &Frame(int i) { return dynamic_cast<TFrameNodeData &>(*project->GetNode(i)); }
    static QString Picture(TFrameNodeData &frame, int j)
    {
        auto *image = dynamic_cast<TQVImageObject *>(frame.GetObject(j));
        return image ? image->GetNormPictFileName() : QStringLiteral("(no picture object)");
    }
};

// A kind of publishing run: the probe's options for it.
struct TPublishKind {
    const char *Name;
    QStringList Options;
};
// Every kind of run, each with what it adds (the replayer, the auto-run
// files, files copied as they are); a single-file run needs the stub
// (InstallStub), web pages the navigator pictures.
const std::vector<TPublishKind> &Kinds();

// ImageMagick's convert; the test fails when it does.
void Convert(const QStringList &args);
// 0 a menu, 1 a PNG, 2 a JPEG, 3 a TIFF image slide, 4 a complex slide
// (JPEG background, a transparent PNG picture, a plain text, a text in a
// decorative font, a JPEG picture anchored to that text), 5 a sound kept
// out of the menu. The menu lists slides 1 to 4. The project file is
// projectName in the pictures' folder.
Fixture MakeFixture(const QString &audioFile = QStringLiteral("tune.wav"),
                    const QString &projectName = QStringLiteral("show.QVP"));
// "many.QVP" in dir: count image slides of one picture "p.jpg" (the
// ImageMagick picture, such as "gradient:red-blue", width x height), shown
// in a frame of its size or of frame.
QString ManySlides(const QString &dir, const QString &picture, int count, int width = 96, int height = 72,
                   QSize frame = QSize());
// The show file: an image slide of each picture, in a frame of frame, no
// text on them.
QString ImageSlides(const QString &file, const QStringList &pictures, QSize frame);
// pvtool publish PROJECT DESTINATION OPTIONS..., its report.
Published Publish(const QString &project, const QString &destination, const QStringList &options = {});
QStringList FilesIn(const QString &dir);
// pvtool publish PROJECT DESTINATION OPTIONS... as a process of its own,
// started; the test waits for it.
std::unique_ptr<QProcess> StartPublish(const QString &project, const QString &destination,
                                       const QStringList &options = {});
// Every file under dir by its path inside it, with its bytes.
QMap<QString, QByteArray> Contents(const QString &dir);
// A fake replayer in the program folder's "Elements": it notes where it ran
// and with what.
QString InstallFakeReplayer();
// The stub of single-file shows (the built one: PV_EXTRACTOR) in the program
// folder's "Elements"; its bytes.
QByteArray InstallStub(const QString &built);
// The navigator pictures web pages need, in the program folder's
// "Elements" while the object lives.
struct NavigatorPictures {
    NavigatorPictures();
    ~NavigatorPictures();
    NavigatorPictures(const NavigatorPictures &) = delete;
    NavigatorPictures &operator=(const NavigatorPictures &) = delete;
};
// ImageMagick's identify -format.
QString Identify(const QString &format, const QString &file);

}
