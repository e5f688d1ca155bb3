#pragma once
// The project-file writer: a visitor that writes a whole project into a
// project file, and, without a project, single nodes into a node file or the
// clipboard helper file. Everything is collected in an in-memory INI file
// that starts empty and goes to disk at the end, in one piece.
//
// A project: SaveToFile of TPrjDataSaved. Nodes without a project: set
// FileName, OpenFile, SaveNode for each node with indexes 0, 1, ...,
// optionally WriteNodeCount, CloseFile.
//
// Nothing half-written ever reaches the disk: when a node fails, CloseFile
// writes nothing and a file that existed stays as it was (the failure
// propagates to the caller). A complete result replaces the file atomically.
//
// Media paths: in a saved project a media file lying in the project file's
// folder (exactly, letter case included) is written by its bare name; every
// other path is written as it is. The node keeps its full path in memory.
//
// A picture held only in memory (InMemory) is written beside the project file
// as "Picture<n>.bmp", n the node's 1-based number, and the node then points
// at it. Without a saved project (node file, clipboard helper file) the node
// stays in memory and its temporary picture file is written as its path.
#include "Src/Common/PrjVisitorU_QV.h"

#include <QString>
#include <memory>

class TFastMemIniFile;
class TPrjDataSaved;

class TPrjIniFileSaver : public TPrjVisitor {
public:
    explicit TPrjIniFileSaver(const QString &fileName = QString(), TPrjDataSaved *savedProject = nullptr);
    ~TPrjIniFileSaver() override;

    // The file to write.
    QString FileName;
    // The project being saved, or nullptr for nodes alone; not owned.
    TPrjDataSaved *SavedProject;

    // "Nodes" + index; "Nodes0" for -1.
    virtual QString GetNodeSectionName(int index) const;

    // Starts an empty container for FileName (what the file holds is dropped).
    void OpenFile();
    // Writes the container to FileName unless a node failed since OpenFile,
    // then frees it. A write error propagates; the old file stays.
    void CloseFile();
    // Into the section of node nodeIndex.
    void WriteInteger(const QString &key, int nodeIndex, int value);
    // "Count" of the section "Nodes".
    void WriteNodeCount(int count);
    // Writes node as node index (its Accept calls the visit of its kind).
    void SaveNode(TQVNodeData &node, int index);

    // Makes SavedProject the project visited and gives it FileName; then the
    // project's element styles, settings, the "Div" notice and the node count.
    void BeginVisit() override;
    // CloseFile; after a failed node nothing is written.
    void EndVisit() override;
    // An in-memory picture saved beside the project file, then the node's
    // properties.
    void VisitImageNode(TQVNodeData &node) override;
    // The frame's image part, then "ObjectCount" and every object's section.
    // The node must hold frame objects (IFrameObjectHost): an assertion
    // failure otherwise.
    void VisitFrameNode(TQVNodeData &node) override;
    // As a frame slide.
    void VisitMenuNode(TQVNodeData &node) override;
    void VisitAudioNode(TQVNodeData &node) override;

protected:
    TFastMemIniFile &Ini() const;
    // The node's properties into its section (see the media paths above).
    void WriteNodeProperties(TQVNodeData &node);
    // "ObjectCount" and the sections of the node's frame objects.
    void WriteFrameObjects(TQVNodeData &node);

private:
    void SaveInMemoryPicture(TQVNodeData &node);

    std::unique_ptr<TFastMemIniFile> m_ini;
    // A node failed since OpenFile: the container holds a partial result.
    bool m_failed = false;
};
