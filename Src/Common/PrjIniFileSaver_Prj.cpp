/*
 * Writes a project, or loose nodes, as INI sections into an in-memory container that reaches the
 * disk in one piece at the end. Under Execute, BeginVisit opens the container and writes the
 * project-wide sections. Each node's Accept then lands in a Visit method that writes the section
 * of CurrentIndex, and EndVisit closes the container. Without a project the caller drives
 * OpenFile, SaveNode and CloseFile itself. The m_failed flag, set by SaveNode and EndVisit and
 * read by CloseFile, decides whether anything is written. A media path in the project's folder is
 * shortened for the file only, and an in-memory picture is first copied beside the project file.
 */
#include "Src/Common/PrjIniFileSaver_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/QVObjectList_Prj.h"
#include "Src/Common/QVObject_QV.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixFileUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <optional>

namespace {
// The unit name passed with every assertion in this file.
constexpr const char *kPrjIniFileSaverPrjUnit = "Src\\Common\\PrjIniFileSaver_Prj";

const QString kNodes = QStringLiteral("Nodes");
const QString kDiv = QStringLiteral("Div");
// The notice keeps its two labels, which readers of the file may look for;
// the maker's contact addresses after them are left empty.
const QString kInfo = QStringLiteral("Saved from Pictavio by quorix. E-mail:  WWW: ");
const QString kImportant = QStringLiteral("This project file can not be edited outside the Pictavio editor. "
                                          "If you do so Pictavio will not be able to run or to load it.");
const QString kInMemoryNotice =
    QStringLiteral("The project contains in-memory pictures (pictures that belongs to the project and have not yet "
                   "been saved). \r\nThese pictures are saved as individual files together with the project file "
                   "and named \"Slide1.bmp\" etc.");

// Puts a node's media path back when it goes, also when writing failed.
class MediaPathRestore {
public:
    // The node is held by reference, so it must outlive the guard. The path is copied, so the
    // value restored is the one given here, even if the node's path changes in between.
    MediaPathRestore(TQVNodeData &node, const QString &path) : m_node(node), m_path(path) {}
    ~MediaPathRestore() { m_node.SetMediaFilePath(m_path); }
    // Copying is deleted so that one saved path is restored exactly once.
    MediaPathRestore(const MediaPathRestore &) = delete;
    MediaPathRestore &operator=(const MediaPathRestore &) = delete;

private:
    TQVNodeData &m_node;
    QString m_path;
};
}

// Neither member is owned. A null SavedProject selects the mode for loose nodes.
TPrjIniFileSaver::TPrjIniFileSaver(const QString &fileName, TPrjDataSaved *savedProject)
    : FileName(fileName), SavedProject(savedProject)
{
}

TPrjIniFileSaver::~TPrjIniFileSaver() = default;

QString TPrjIniFileSaver::GetNodeSectionName(int index) const
{
    // A node index maps straight to its section, e.g. 3 gives "Nodes3". The index -1, used for
    // project-wide writes, shares the section of node 0.
    return kNodes + QString::number(index == -1 ? 0 : index);
}

TFastMemIniFile &TPrjIniFileSaver::Ini() const
{
    // Every write goes through here, so a write before OpenFile or after CloseFile is an assertion
    // failure instead of a null dereference.
    PV_ASSERT(m_ini, kPrjIniFileSaverPrjUnit, __LINE__);
    return *m_ini;
}

// ---- the container ---------------------------------------------------------

void TPrjIniFileSaver::OpenFile()
{
    // The empty byte array makes the container start empty, so whatever FileName already holds is
    // neither read nor merged.
    m_ini = std::make_unique<TFastMemIniFile>(FileName, QByteArray());
    // A project is saved where the user chose, through its links; node files
    // and the clipboard's file are named by the program.
    if (SavedProject) m_ini->SetNameOwner(TNameOwner::User);
    // A new container starts with no failure, so one failed save does not block the next.
    m_failed = false;
}

void TPrjIniFileSaver::CloseFile()
{
    PV_ASSERT(m_ini, kPrjIniFileSaverPrjUnit, __LINE__);
    // Moving the container out first frees it and leaves m_ini null even when UpdateFile throws,
    // so a second CloseFile is an assertion failure.
    const std::unique_ptr<TFastMemIniFile> ini = std::move(m_ini);
    // After a failure the partial container is only dropped, and the file on disk is left
    // untouched.
    if (!m_failed) ini->UpdateFile();
}

void TPrjIniFileSaver::WriteInteger(const QString &key, int nodeIndex, int value)
{
    Ini().WriteInteger(GetNodeSectionName(nodeIndex), key, value);
}

void TPrjIniFileSaver::WriteNodeCount(int count) { Ini().WriteInteger(kNodes, QStringLiteral("Count"), count); }

void TPrjIniFileSaver::SaveNode(TQVNodeData &node, int index)
{
    PV_ASSERT(m_ini, kPrjIniFileSaverPrjUnit, __LINE__);
    // The Visit methods write into the section of CurrentIndex, so it must be set before Accept
    // dispatches.
    CurrentIndex = index;
    try {
        node.Accept(*this);
    } catch (...) {
        m_failed = true;
        throw;
    }
}

// ---- the visit -------------------------------------------------------------

void TPrjIniFileSaver::BeginVisit()
{
    PV_ASSERT(SavedProject, kPrjIniFileSaverPrjUnit, __LINE__);
    // Execute asserts Project and reads the nodes from it, so the saved project must become the
    // visited one here, before the node loop starts.
    Project = SavedProject;
    // This is set before any node is written, because WriteNodeProperties asserts a non-empty
    // project file name and shortens paths against its folder.
    SavedProject->SetFileName(FileName);
    OpenFile();
    SavedProject->Styles().SaveToIni(Ini(), QStringLiteral("Project"), -1);
    SavedProject->Properties().SaveToIni(Ini(), -1, -1);
    Ini().WriteString(kDiv, QStringLiteral("Info"), kInfo);
    Ini().WriteString(kDiv, QStringLiteral("IMPORTANT"), kImportant);
    // The count goes under "Count" of the section "Nodes", which is apart from the per-node
    // "Nodes<i>" sections.
    WriteNodeCount(SavedProject->GetNodeCount());
}

void TPrjIniFileSaver::EndVisit()
{
    // Completed is still false when anything in the node loop threw, so a run that failed
    // anywhere, not only inside SaveNode, writes nothing.
    if (!Completed) m_failed = true;
    CloseFile();
}

void TPrjIniFileSaver::VisitImageNode(TQVNodeData &node)
{
    // The picture is copied first, so the properties written next already hold its new path.
    if (node.GetInMemory() && SavedProject) SaveInMemoryPicture(node);
    WriteNodeProperties(node);
}

void TPrjIniFileSaver::VisitFrameNode(TQVNodeData &node)
{
    VisitImageNode(node);
    // A frame is written as an image node plus its objects, in that order.
    WriteFrameObjects(node);
}

// A menu slide is written exactly like a frame: the image part, then its objects.
void TPrjIniFileSaver::VisitMenuNode(TQVNodeData &node) { VisitFrameNode(node); }

// An audio node has no picture to copy, only properties.
void TPrjIniFileSaver::VisitAudioNode(TQVNodeData &node) { WriteNodeProperties(node); }

// ---- writing a node --------------------------------------------------------

void TPrjIniFileSaver::WriteNodeProperties(TQVNodeData &node)
{
    // This is engaged only when the path is shortened. Its destructor then puts the full path back
    // after the properties are written, also when SaveToIni throws.
    std::optional<MediaPathRestore> restore;
    if (SavedProject) {
        PV_ASSERT(!SavedProject->FileName().isEmpty(), kPrjIniFileSaverPrjUnit, __LINE__);
        const QString path = node.GetMediaFilePath();
        // Only a path of this machine can lie in the project's folder; stored
        // paths of the original platform and bare names stay as they are.
        if (Paths::IsAbsoluteNative(path)) {
            const QString folder = Paths::FolderOfFile(SavedProject->FileName());
            const QString stored = Paths::ToStored(path, folder);
            // Only a stored form without a slash, a bare file name, replaces the path; a stored
            // form with a slash leaves the full path in place.
            if (!stored.contains(u'/')) {
                restore.emplace(node, path);
                node.SetMediaFilePath(stored);
            }
        }
    }
    node.SetKind(node.GetKind());
    // Writes into the section of CurrentIndex, with -1 as the object index where frame objects
    // pass their own.
    node.Properties().SaveToIni(Ini(), CurrentIndex, -1);
}

void TPrjIniFileSaver::WriteFrameObjects(TQVNodeData &node)
{
    // A frame or menu node that does not host objects is an assertion failure.
    auto *host = dynamic_cast<IFrameObjectHost *>(&node);
    PV_ASSERT(host, kPrjIniFileSaverPrjUnit, __LINE__);
    TQVObjectList &objects = host->FrameObjects();
    // ObjectCount comes first, then one section per object j, keyed by node CurrentIndex and j,
    // from 0 up to the count less one.
    WriteInteger(QStringLiteral("ObjectCount"), CurrentIndex, objects.Count());
    for (int j = 0; j < objects.Count(); ++j) objects.GetObject(j)->SaveToIni(Ini(), CurrentIndex, j);
}

void TPrjIniFileSaver::SaveInMemoryPicture(TQVNodeData &node)
{
    TPrjMsgViewer &viewer = GetPrjMsgViewer();
    viewer.ShowMessage(kInMemoryNotice, moDSA);
    const QString source = node.GetMediaFilePath();
    // The node's position in the project numbers the file, e.g. index 0 gives "Picture1.bmp" in
    // the project file's folder.
    const int index = SavedProject->GetItemIndex(&node);
    const QString target = Paths::Join(Paths::FolderOfFile(FileName), QStringLiteral("Picture%1.bmp").arg(index + 1));
    // An existing file is overwritten only when the user confirms. If the user declines, nothing
    // is copied, yet the node still ends up pointing at that existing file.
    const bool copy = !FileSystem::Exists(target) ||
                      viewer.Confirm(QStringLiteral("Picture \"%1\" allready exists.  Override? (if no, then the "
                                                    "thumbnail will point to the file that was not overridden)")
                                         .arg(target));
    if (copy) {
        try {
            CopyFileChecked(source, target);
        } catch (const Exception &) {
            // The node stays on its temporary file and in memory, so the next
            // save tries again.
            viewer.ShowError(QStringLiteral("Unable to save file \"%1\"").arg(target));
            // Returning here skips the lines below, so InMemory stays set and the path stays on
            // the temporary file.
            return;
        }
    }
    // From here on the node is a plain picture file: no longer in memory, its path the copy,
    // marked as a shortcut, and its tile repainted.
    node.SetInMemory(false);
    node.SetMediaFilePath(target);
    node.SetShortCut(true);
    EditorHooks::Instance().RepaintTile(index);
}
