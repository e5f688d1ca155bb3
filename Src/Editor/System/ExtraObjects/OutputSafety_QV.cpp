/*
 * Decides whether a destination folder may receive a publishing run. UsedFiles gathers the paths
 * the project reads, and Refusal turns each into a file identity. It then lists the folder's
 * regular files with their own identities and reports the first entry that matches the project
 * file or a used file, checking the project file before the others. A path that cannot be
 * identified, such as a missing file, takes no part in the comparison.
 */
#include "Src/Editor/System/ExtraObjects/OutputSafety_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace OutputSafety {

QStringList UsedFiles(TPrjData &project)
{
    QStringList files;
    const auto use = [&](const QString &stored) {
        // Each stored name is resolved through TQVNodeData::LocalPath with the project before it
        // is listed.
        if (!stored.isEmpty()) files << TQVNodeData::LocalPath(stored, &project);
    };
    if (!project.FileName().isEmpty()) files << Paths::Absolute(project.FileName());
    TPropValueList &p = project.Properties();
    for (const char *name : {"LogoImageFileName", "LogoMaskFileName"})
        if (TPropValue *value = p.ValueByName(QString::fromLatin1(name), true)) use(value->GetStr());
    for (int i = 0; i < project.GetNodeCount(); ++i) {
        TQVNodeData *node = project.GetNode(i);
        use(node->GetMediaFilePath());
        // Only frame nodes hold objects, and of those only image objects add a file: their
        // normalized picture name.
        if (auto *frame = dynamic_cast<TFrameNodeData *>(node))
            for (int j = 0; j < frame->GetObjectCount(); ++j)
                if (auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(j)))
                    use(image->GetNormPictFileName());
    }
    return files;
}

QString Refusal(const QString &folder, TPrjData &project, bool showFileWritten)
{
    if (!FileSystem::IsFolder(folder)) return QString();
    const QString projectFile =
        project.FileName().isEmpty() ? QString() : Paths::Absolute(project.FileName());
    FileSystem::FileIdentity projectIdentity;
    // hasProject is false when the project file cannot be identified. Since UsedFiles lists the
    // project file too, such a file then matches nothing in the second check either.
    const bool hasProject = FileSystem::IdentityOf(projectFile, projectIdentity);
    std::vector<FileSystem::FileIdentity> used;
    for (const QString &file : UsedFiles(project)) {
        FileSystem::FileIdentity identity;
        if (FileSystem::IdentityOf(file, identity)) used.push_back(identity);
    }
    if (used.empty()) return QString();
    // Each file of the folder by where it really lies.
    struct Entry {
        QString name;
        FileSystem::FileIdentity identity;
    };
    std::vector<Entry> entries;
    std::vector<FileSystem::TFolderEntry> listed;
    FileSystem::FolderEntries(folder, listed);
    // Sorting without regard to case makes the file named in a refusal the first matching one in
    // that order, not in the listing's own order.
    std::sort(listed.begin(), listed.end(), [](const FileSystem::TFolderEntry &a, const FileSystem::TFolderEntry &b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    for (const FileSystem::TFolderEntry &entry : listed) {
        FileSystem::FileIdentity identity;
        if (entry.Regular && FileSystem::IdentityOf(folder + u'/' + entry.Name, identity))
            entries.push_back({entry.Name, identity});
    }
    const QString shown = QDir::toNativeSeparators(folder);
    const QString another = QStringLiteral("\r\nChoose another destination folder.");
    // The project first: losing it loses the editable show.
    if (hasProject)
        for (const Entry &entry : entries) {
            if (entry.identity != projectIdentity) continue;
            FileSystem::FileIdentity written;
            // Replacement is reported only when the run writes the show file and the folder's
            // AUTOSHOW.QVP is the project itself. A project under another name there, or a run
            // that writes no show file, gets the "mixed" text instead.
            if (showFileWritten && FileSystem::IdentityOf(folder + u'/' + OutputFolder::ShowFile, written) &&
                written == projectIdentity)
                return QStringLiteral("The destination folder \"%1\" holds the project file \"%2\" itself: the "
                                      "published show would replace it.")
                           .arg(shown, entry.name) +
                       another;
            return QStringLiteral("The destination folder \"%1\" holds this slide show's own files (its project "
                                  "file \"%2\"): the published show would be mixed with them.")
                       .arg(shown, entry.name) +
                   another;
        }
    for (const Entry &entry : entries)
        if (std::find(used.begin(), used.end(), entry.identity) != used.end())
            return QStringLiteral("The destination folder \"%1\" holds \"%2\", a file this slide show uses: "
                                  "publishing there could replace it.")
                       .arg(shown, entry.name) +
                   another;
    return QString();
}

}
