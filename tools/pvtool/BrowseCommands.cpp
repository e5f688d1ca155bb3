// Probes of folder browsing: the file finder, the thumbnail cache's names and
// a Files tile's thumbnail.
#include "tools/pvtool/Commands.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Pool/quorixFileFinder.h"
#include "platform/base/FileSystem.h"
#include "platform/base/ImageFiles.h"
#include "platform/base/Paths.h"


PV_COMMAND("find-files", "FOLDER MASKS [--recurse] [--sort N]   the files found, in the order reported: "
                         "RELPATH<TAB>SIZE<TAB>yyyy-MM-ddTHH:mm:ss")
{
    // Only FOLDER and MASKS are required; the options after them may come in any order.
    if (args.size() < 2) return 2;
    TqxFileFinder finder;
    finder.Path = args[0];
    finder.Mask = args[1];
    finder.Recurse = false;
    // An empty handler, so any calls the finder makes to it during the search do nothing.
    finder.OnProcessMessages = [] {};
    int sort = 0;
    // --sort takes a value from 0 to 6; a trailing --sort with no value, or any other word,
    // returns 2.
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--recurse")) finder.Recurse = true;
        else if (args[i] == QLatin1String("--sort") && i + 1 < args.size()) sort = int(PvTool::NumberArg(args[++i], 0, 6));
        else return 2;
    }
    const QString root = Paths::Absolute(args[0]);
    // The trailing slash makes only paths inside the folder print as relative: with root /a/b,
    // /a/b/c.jpg prints c.jpg, while /a/bc.jpg stays absolute.
    const QString inRoot = root.endsWith(u'/') ? root : root + u'/';
    finder.OnFileFound = [&](TqxFileFinder &, const QString &path, const TFoundInfo &info) {
        const QString found = Paths::Absolute(path);
        out << (found.startsWith(inRoot) ? found.mid(inRoot.size()) : found) << '\t' << info.Size << '\t'
            << info.LastWriteTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) << '\n';
    };
    // The sort value goes to the finder unchanged, and lines come out in whatever order the finder
    // calls OnFileFound.
    finder.search(sort);
    return 0;
}

PV_COMMAND("thumb-name", "PATH SIZE \"yyyy-MM-dd HH:mm:ss\"   the thumbnail cache's file name of the picture")
{
    if (args.size() != 3) return 2;
    // The time must match the format exactly, seconds included; anything else returns 2 before the
    // cache name is computed.
    const QDateTime time = QDateTime::fromString(args[2], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid()) return 2;
    // The size may be any non-negative 64-bit number; a negative or non-numeric size raises
    // EConvertError.
    out << ThumbnailCache::CacheFileName(args[0], PvTool::NumberArg(args[1], 0, std::numeric_limits<qint64>::max()),
                                         time)
        << '\n';
    return 0;
}

PV_COMMAND("thumb", "FILE W H --cache DIR [--out OUT.png]   a Files tile's thumbnail of the file: "
                    "result=made|cache|missing reduced=0|1 written=0|1 size=WxH")
{
    if (args.size() < 5) return 2;
    TThumbnailJob job;
    job.Path = Paths::Absolute(args[0]);
    job.Tile = QSize(PvTool::IntArg(args[1]), PvTool::IntArg(args[2]));
    // Tiles narrower or lower than 8 pixels are refused with 2.
    if (job.Tile.width() < 8 || job.Tile.height() < 8) return 2;
    QString outFile;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cache") && i + 1 < args.size()) job.CacheFolder = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) outFile = args[++i];
        else return 2;
    }
    FileSystem::TEntryStatus source;
    // The job carries the file's own size and last-write time, the time passed through
    // TwoSecondTime, rather than values from the command line.
    FileSystem::EntryStatus(job.Path, source);
    job.Size = source.Size;
    job.Time = TqxFileFinder::TwoSecondTime(FileSystem::LastModified(job.Path));
    job.CacheThresholdMs = CacheThresholdMs();
    TGfxMachine gfx;
    TThumbnailResult r = MakeTileThumbnail(gfx, job);
    // Missing wins over FromCache when both are set.
    const char *how = r.Missing ? "missing" : r.FromCache ? "cache" : "made";
    out << "result=" << how << " reduced=" << int(r.Reduced) << " written=" << int(r.Written)
        << " size=" << r.Bitmap->Width() << 'x' << r.Bitmap->Height() << '\n';
    if (!r.WriteError.isEmpty()) out << "write-error=" << r.WriteError << '\n';
    // Only a failed save of the requested picture returns 1; a cache write error is printed, but
    // the command still returns 0.
    if (!outFile.isEmpty() && !ImageFiles::Save(r.Bitmap->ToImage(), outFile)) return 1;
    return 0;
}
