#pragma once
// The base of the project's nodes (image, template, frame and menu slides,
// audio nodes) and the node factories.
//
// Every node has a property list with the properties common to all nodes:
//   Kind           integer, default 0, not copied: the kind code, written
//                  from the node's class on every save
//   ShortCut       boolean, default true: the node carries its own settings
//                  (read from a node file, pasted, or an in-memory picture
//                  saved with the project); false for a node made directly
//                  from a media file
//   MediaFilePath  string, INI key "FilePath"
//   Signature      string: the node's short label
//   Description    string
//   HideInMenu     boolean, default false: kept out of menu slides
// Node values live in the node's section ("Nodes" + index).
//
// Kind codes: 4 menu, 5 template slide, 6 image slide, 10 frame slide,
// 13 audio node (8 and 9 are read as audio nodes and written as 13). Which
// class stands for which code is one table, NodeKinds_QV.cpp.
#include "Src/Editor/System/PersistentPropertyList_Prj.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TFastMemIniFile;
class TPrjData;
class TPrjVisitor;
struct TQVNodeClass;

class TQVNodeData : public TPropListWatcher {
public:
    // A base node: the node descriptors, no parent list, no project yet.
    // parentProps is kept (not owned) for the kinds that inherit from it.
    explicit TQVNodeData(TPropValueList *parentProps);
    virtual ~TQVNodeData();
    TQVNodeData(const TQVNodeData &) = delete;
    TQVNodeData &operator=(const TQVNodeData &) = delete;

    // The descriptors every node kind starts from; built on first use, shared
    // by all nodes, freed when the program ends.
    static TPropDescrList &NodeDescriptors();

    TPropValueList &Properties() { return *m_properties; }
    TPropValueList *ParentProps() const { return m_parentProps; }

    // The kind code of the node's exact class (KindOfNode).
    int GetKind() const;
    TPrjData *GetProject() const { return m_project; }
    // Attaches the node to project (or to none) and lets its list tell the
    // editor about changes when the project does.
    void SetProject(TPrjData *project);
    // Its values, or the objects of its complex slide, changed: its project
    // finds its media names again when next asked.
    void PropValuesChanged() override;

    virtual void SetInMemory(bool flag) { m_inMemory = flag; }
    bool GetInMemory() const { return m_inMemory; }
    virtual QString GetMediaFilePath();
    // Also makes path the node's FileName.
    virtual void SetMediaFilePath(const QString &path);
    QString GetSignature();
    virtual void SetSignature(const QString &text);
    bool GetShortCut();
    void SetShortCut(bool value);
    QString GetDescription();
    bool GetHideInMenu();
    void SetKind(int kind);
    // The file the node stands for: its media file after SetMediaFilePath,
    // the node file it was read from when made from one (CreateFromFile).
    const QString &FileName() const { return m_fileName; }

    virtual void DropUnassigned();
    // The list's modified flag or the node's own.
    virtual bool IsModified();
    // true: marks the node and, when it belongs to the project open in the
    // editor, tells the editor. false: clears the list and the node and, for
    // the open project, tells the editor the project is not modified (also
    // when the node was not modified). In the replayer nothing is marked.
    virtual void SetModified(bool flag);
    // The node's picture, owned by the caller: here a new 32 x 32 bitmap of
    // 32 bits per pixel with nothing drawn; the slide kinds give their
    // thumbnails.
    virtual std::unique_ptr<TBitmap> CreateBitmap();
    // Reads the node's values from its section (node index nodeIdx) and, for
    // a node of a project, relocates a media file that is not found
    // (TQVUtils::RelocateMediaFile, described as "Slide number n").
    // convertVersion lets kinds convert values of files older than format
    // version 3.
    virtual void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx);
    // Takes the values of source's list as how says (kinds copy what they
    // own the same way).
    virtual void CopyFrom(TQVNodeData &source, TCopyValues how = TCopyValues::Effective);
    // Links to other nodes of the project by index: after a change of node
    // order, every link is replaced by newIndexOf(link), -1 for a node that
    // went. The base has no links; frame slides override it.
    virtual void RenumberLinks(const std::function<int(int)> &newIndexOf);
    // Hands the node to the visit of its kind. Here: an image slide (kind 6)
    // to VisitImageNode; any other kind is the fatal error "Can't accept
    // TQVNodeData". The other kinds override it.
    virtual void Accept(TPrjVisitor &visitor);

    // Writes the node as node 0 of a new file (through the project-file
    // writer). When writing the node fails, nothing is written: a file that
    // existed stays as it was.
    void SaveToShortCutFile(const QString &fileName);

    // Kept by the project while it changes the order of its nodes.
    int RememberedIndex = -1;
    // Names the output steps keep per node; empty at creation, never saved.
    QString PageName;
    QString OutputName;
    QString MenuPageLink;

    // ---- factories --------------------------------------------------------

    // The class of a kind code. 0 is the program error "464356 -
    // Uninitialised"; a code without class is "6786586- Can't convert node
    // kind".
    static const TQVNodeClass &ClassOfKind(int kind);
    // The kind code of the node's exact class; a class without kind is an
    // assertion failure.
    static int KindOfNode(const TQVNodeData &node);
    // What a new node holds of its own: a complex slide its default objects.
    // A node a load or a copy fills at once is made Empty: the load or the
    // copy would replace it (and a complex slide's objects are widgets, made
    // and freed again for every slide of a show of thousands).
    enum class TNewNode { WithDefaults, Empty };
    // A new node of the class (or kind), attached to project (which may be
    // null) but not inserted into it. parentProps must be given.
    static std::unique_ptr<TQVNodeData> CreateOfClass(const TQVNodeClass &cls, TPropValueList *parentProps,
                                                      TPrjData *project, TNewNode start = TNewNode::WithDefaults);
    static std::unique_ptr<TQVNodeData> CreateOfKind(int kind, TPropValueList *parentProps, TPrjData *project,
                                                     TNewNode start = TNewNode::WithDefaults);
    // A node file (".qvn") is read (only its section "Nodes0" and the object
    // sections of a frame slide; a file that is none raises EReadError "The
    // node file "NAME" is too large to be one (more than 64 MB).", as
    // NodeFileText says); any other file becomes a new node of its
    // kind for that media file, with ShortCut off and the file's base name as
    // Signature. Stored paths of the original platform are taken as they are.
    static std::unique_ptr<TQVNodeData> CreateFromFile(const QString &fileName, TPropValueList *parentProps,
                                                       TPrjData *project);
    // A node of source's exact class with source's values, taken as how says.
    static std::unique_ptr<TQVNodeData> CloneNode(TQVNodeData &source, TPropValueList *parentProps,
                                                  TPrjData *project, TCopyValues how = TCopyValues::Effective);
    // By extension, in any letter case: ".qvn" 0 (a node file: its kind is
    // inside), ".qvm" 4, ".mid" ".wav" ".mp3" 13, anything else 6.
    static int KindFromFileName(const QString &fileName);
    // Where a stored media path points on this machine: a bare or relative
    // name (or a path of the original platform) beside the project file of
    // project, any other path as it is.
    static QString LocalPath(const QString &stored, const TPrjData *project);
    // The file name of a foreign or native path without its last extension:
    // 'beach' for 'C:\pics\beach.jpg', 'a\b' for '/pics/a\b.jpg'.
    static QString BaseNameOf(const QString &fileName);
    // The last extension of a stored or native path in lower case, with its
    // dot ('.mp3' for 'C:\music\Song.MP3'); '' when there is none.
    static QString ExtensionOf(const QString &fileName);

    // The most a node file may hold (one slide, its objects and their texts):
    // a larger file is none, and is refused before it is read.
    static constexpr int64_t kMostNodeFileBytes = int64_t(64) << 20;
    // Reads a node file into text, no further than a node file can go (a
    // project, the clipboard or the Repository may name any file). Returns why
    // the file is none, worded to follow its name ("is too large to be one
    // (more than 64 MB)", "cannot be read: REASON"), or an empty text.
    static QString NodeFileText(const QString &fileName, QByteArray &text);

    // Why the section NodesI of a text from outside (a project, a node file,
    // the clipboard) cannot make a node, named subject in the reason ("slide
    // 2 has no kind", "slide 2 is of kind 999, which this program does not
    // know", "slide 2 is a complex slide without objects", which could be
    // neither shown nor edited, "object 3 of the 5 that slide 2 names is
    // missing", "object 1 of
    // slide 2 has no type", "object 1 of slide 2 is of type 77, which this
    // program does not know"), or an empty text. What it passes the readers
    // make without a fault of the program.
    static QString SectionFault(TFastMemIniFile &ini, int nodeIdx, const QString &subject);

protected:
    // For kinds with a descriptor list of their own (built on NodeDescriptors).
    TQVNodeData(TPropValueList *parentProps, TPropDescrList *descrs);
    // True while CreateOfClass makes an Empty node: the constructors of
    // kinds with content of their own leave it out.
    static bool MakingEmpty();

private:
    static std::unique_ptr<TQVNodeData> ReadNodeFile(const QString &fileName, TPropValueList *parentProps,
                                                     TPrjData *project);

    std::unique_ptr<TPropValueList> m_properties;
    TPropValueList *m_parentProps;
    bool m_modified = false;
    QString m_fileName;
    bool m_inMemory = false;
    TPrjData *m_project = nullptr;
};
