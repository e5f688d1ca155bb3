#include "Src/Editor/UI/Repository_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixFileFinder.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"

#include <QCoreApplication>

TRepository::TRepository(QWidget *parent) : TQV_BrowseViewScrollBox(parent), Mask(TExtCollection::Instance().GetMask())
{
    setObjectName(QStringLiteral("Repository"));
    FileSystem::MakePath(Folder());
}

QString TRepository::Folder() { return Folders::WritableDataDir() + QStringLiteral("/Repository"); }

int TRepository::NextRepositoryNumber()
{
    TFastMemIniFile counter(Folder() + QStringLiteral("/Counter.dat"));
    const int number = counter.ReadInteger(QString(), QStringLiteral("Count"), 0);
    counter.WriteInteger(QString(), QStringLiteral("Count"), number + 1);
    counter.UpdateFile();
    return number;
}

void TRepository::LoadRepository()
{
    Loaded = true;
    TqxFileFinder finder;
    finder.Path = Folder() + u'/';
    finder.Mask = Mask;
    finder.Recurse = true;
    // The repository is the program's own small folder, read inside the
    // command that first needs it: events let through while it is read would
    // run the next command before this one has added its tile.
    finder.OnProcessMessages = [] {};
    QStringList found;
    finder.OnFileFound = [&found](TqxFileFinder &, const QString &path, const TFoundInfo &) { found << path; };
    finder.search(0);
    for (const QString &file : found) {
        std::unique_ptr<TQVNodeIconView> tile;
        try {
            tile = CreateTileForFileName(file);
        } catch (const Exception &e) {
            // A node file that cannot be read shows no tile; the others do.
            GetPrjJobLog()->LogAction(QStringLiteral("No tile for %1: %2").arg(file, e.Message()), 1);
            continue;
        }
        tile->RefreshThumbnail();
        AddTile(std::move(tile));
        QCoreApplication::processEvents();
    }
}

TQVNodeIconView *TRepository::AddNode(TQVNodeData &node)
{
    if (!Loaded) LoadRepository();
    const QString name = Folder() + u'/' + QString::number(NextRepositoryNumber()) + QStringLiteral(".qvn");
    {
        std::unique_ptr<TQVNodeData> clone =
            TQVNodeData::CloneNode(node, &TGlobalPrjProperties::Instance(), nullptr);
        clone->SaveToShortCutFile(name);
    }
    TQVNodeIconView *tile = AddTile(CreateTileForFileName(name));
    tile->RefreshThumbnail();
    return tile;
}

bool TRepository::RecycleTileFiles(TQVNodeIconView &tile, bool)
{
    // Only the file in the repository is the repository's; the picture a
    // node file names is the user's.
    const QString nodeFile = tile.Node() ? tile.Node()->FileName() : QString();
    if (FileSystem::Exists(nodeFile)) RecycleNodeFile(nodeFile);
    return true;
}
