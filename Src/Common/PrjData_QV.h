#pragma once
// The slide-show project: its settings (a property list whose parent is the
// global defaults) and its ordered list of nodes (the show order), loaded from
// a project file. It keeps the modified state of itself and its nodes, tells
// the editor about changes when it is the project open there, and keeps the
// slide links of frame objects pointing at the same nodes when nodes are
// inserted, deleted or moved.
//
// Settings are stored in "Settings", except InstPath, stored in "Paths" under
// "InstallationDestination". Enumerations kept in integers:
//   AutoTextPlace, LogoPlace          0 top, 1 middle, 2 bottom
//   AutoTextAlignment, LogoAlignment  0 left, 1 centre, 2 right
//   AlternateTextType                 0 AlternateTextCustom, 1 caption,
//                                     2 description, 3 file name, 4 none
//   NavigatorPosition                 0 top-left, 1 top-centre, 2 top-right,
//                                     3 bottom-left, 4 bottom-centre,
//                                     5 bottom-right
//
// In the replayer (RunMode) the project has no modified state and looks for
// no missing logo file.
#include "Src/Common/NodeData_QV.h"
#include "platform/base/Colors.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFastMemIniFile;

class TPrjData {
public:
    // A new project with the settings of a new show; its frame size is the
    // global defaults' current one, held as its own (InheritFrameSize off).
    TPrjData();
    virtual ~TPrjData();
    TPrjData(const TPrjData &) = delete;
    TPrjData &operator=(const TPrjData &) = delete;

    // The settings' descriptors, shared by all projects; built with the first
    // project. Building them draws RandSeed's default from the clock and makes
    // it the wipe selection's random state.
    static TPropDescrList &ProjectDescriptors();

    TPropValueList &Properties() { return *m_properties; }
    const TPropValueList &Properties() const { return *m_properties; }
    // Frees the settings and takes list in their place (the deep copy).
    void SetPropertyList(std::unique_ptr<TPropValueList> list);
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    // Where the media files of the project's nodes, objects and logos are
    // looked for when they are not where their paths point, in this order (a
    // relative path is taken in each): the folder of the project file, and
    // for a project file opened through a link also the link's folder
    // (Paths::FoldersOfFile); none for a project never saved; unless other
    // folders were set.
    QStringList MediaFolders() const;
    void SetMediaFolders(const QStringList &folders) { m_mediaFolders = folders; }
    // True while the project loads or copies itself: links are not renumbered.
    bool IsLoading() const { return m_loading; }

    // Replaces nodes and settings with the file's; settings missing in the
    // file keep their values, a file that does not exist leaves the project
    // empty. A count of nodes beyond the file's sections raises EReadError
    // before any node is made; a node section missing or without "Kind"
    // stops the load with EReadError naming it (the nodes before it stay). A file of format version
    // 3 loads unmodified; an older one stays modified. convertVersion is
    // handed to every node's loader.
    virtual void LoadFromIniFile(const QString &fileName, bool convertVersion);
    // The same from the text of ini's file, parsed already by a caller that
    // checked it (the file is not read again); the load empties each
    // section of ini as it is done with it.
    void LoadFromParsedIni(TFastMemIniFile &ini, bool convertVersion);

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    // An index outside the list raises EListError.
    TQVNodeData *GetNode(int index) const;
    // A node not in the list is the program error "Can't find item".
    int GetItemIndex(const TQVNodeData *node) const;

    // The project takes the node; a node of another project is an assertion
    // failure. Index may be the node count (append), not more.
    virtual void InsertNode(int index, std::unique_ptr<TQVNodeData> node);
    // The nodes go in from index on, in their order, as one change: links
    // renumbered and the project marked once, whatever their number.
    void InsertNodes(int index, std::vector<std::unique_ptr<TQVNodeData>> nodes);
    virtual void AddNode(std::unique_ptr<TQVNodeData> node);
    // Frees the node.
    virtual void DeleteNode(int index);
    // Frees the nodes at these indexes (ascending, each once) as one change:
    // links renumbered and the project marked once, whatever their number.
    void DeleteNodes(const std::vector<int> &indexes);
    void MoveNode(int fromIndex, int toIndex);
    // Puts every node in a new place as one change: order[i] is the index of
    // the node that goes to place i (each index once; anything else is an
    // assertion failure). Links follow their nodes.
    void ReorderNodes(const std::vector<int> &order);
    // Frees the node at index and puts node there; links are not renumbered.
    void ReplaceNode(int index, std::unique_ptr<TQVNodeData> node);
    // Frees every node; the modified state stays as it is.
    void ClearNodes();
    // Hands every node over, the project left without nodes (as ClearNodes
    // leaves it). The nodes still name this project: they go before it, or
    // into another project.
    std::vector<std::unique_ptr<TQVNodeData>> TakeNodes();

    // The settings, the project's own flag, or any node (asked through the
    // dirty visitor).
    bool IsModified();
    // true: marks the project and tells the editor when it is the open
    // project. false: clears the settings, the project and every node (the
    // dirty visitor), each node and then the project telling the editor it is
    // not modified.
    void SetModified(bool flag);
    // Marks the project open in the editor; switching it on also lets the
    // settings tell the editor of their changes. Nodes take it when attached.
    void SetNotifyChanges(bool flag);
    bool GetNotifyChanges() const { return m_notifyChanges; }

    // The slides a menu slide (at menuIndex) lists: image and frame slides
    // (kinds 6 and 10) not hidden in menus, up to the next menu slide (kind 4)
    // or the end; -1 when there is none (more).
    int FirstMenuItemIndex(int menuIndex);
    int NextMenuItemIndex(int menuIndex, int itemIndex);
    // The walk of the two above over nodes given by their kind and HideInMenu:
    // from `from` on, the first item, or -1. Template slides (5) and audio
    // nodes are neither items nor the end of the list.
    static int ScanMenuItems(int from, int count, const std::function<int(int)> &kindAt,
                             const std::function<bool(int)> &hiddenAt);

    // Some node's media file equals fileName, letter case ignored: a look-up
    // in the names of the nodes' media files, found again when first asked
    // after a node came, went or changed.
    bool ContainsMediaFile(const QString &fileName);
    // A node of the project changed its values, or the objects of its
    // complex slide changed.
    void NodeChanged() { m_mediaNamesKnown = false; }

    // Typed settings.
    QString GetAlternateTextCustom();
    void SetAlternateTextCustom(const QString &value);
    int GetAlternateTextType();
    void SetAlternateTextType(int value);
    TColor GetBorderColor();
    void SetBorderColor(TColor value);
    bool GetCenterSlides();
    void SetCenterSlides(bool value);
    QString GetInstPath();
    void SetInstPath(const QString &value);
    void SetLoop(bool value);
    int GetMaxHeight();
    void SetMaxHeight(int value);
    int GetMaxWidth();
    void SetMaxWidth(int value);
    int GetMinHeight();
    void SetMinHeight(int value);
    int GetMinWidth();
    void SetMinWidth(int value);
    bool GetNavigatorNearFrame();
    void SetNavigatorNearFrame(bool value);
    int GetNavigatorPosition();
    void SetNavigatorPosition(int value);
    bool GetNavigatorVisible();
    void SetNavigatorVisible(bool value);
    int GetFrameHeight();
    void SetFrameHeight(int value);
    int GetFrameWidth();
    void SetFrameWidth(int value);
    int GetScalePct();
    void SetScalePct(int value);
    void SetTimeOutSecs(int value);
    bool GetUseBorderColor();
    void SetUseBorderColor(bool value);
    void SetUseClicks(bool value);
    bool GetUseMaxSize();
    void SetUseMaxSize(bool value);
    bool GetUseMinSize();
    void SetUseMinSize(bool value);
    void SetUseTimeOut(bool value);
    void SetWaitForNarration(bool value);
    bool GetShowTextInImageSlides();
    void SetShowTextInImageSlides(bool value);
    void SetShrinkToFit(bool value);
    bool GetEnlargeToFit();
    bool GetPauseMainChanneOn();
    int GetVersion();
    void SetVersion(int value);
    // The format version every file is written in; older ones are converted.
    static constexpr int FileVersion = 3;

    QString GetAutoTextFontName();
    void SetAutoTextFontName(const QString &value);
    int GetAutoTextFontSize();
    void SetAutoTextFontSize(int value);
    int GetAutoTextFontTypo();
    void SetAutoTextFontTypo(int value);
    TColor GetAutoTextFontColor();
    void SetAutoTextFontColor(TColor value);
    int GetAutoTextFontTransp();
    void SetAutoTextFontTransp(int value);
    int GetAutoTextPlace();
    int GetAutoTextTopMargin();
    void SetAutoTextTopMargin(int value);
    int GetAutoTextBottomMargin();
    void SetAutoTextBottomMargin(int value);
    int GetAutoTextAlignment();
    void SetAutoTextAlignment(int value);
    int GetAutoTextLeftMargin();
    void SetAutoTextLeftMargin(int value);
    int GetAutoTextRightMargin();
    void SetAutoTextRightMargin(int value);
    bool GetAutoTextTVTextEffectOn();
    void SetAutoTextTVTextEffectOn(bool value);
    TColor GetAutoTextTVTextBkgColor();
    void SetAutoTextTVTextBkgColor(TColor value);
    int GetAutoTextTVTextBkgTransp();
    void SetAutoTextTVTextBkgTransp(int value);
    int GetAutoTextTVTextExtraWidth();
    void SetAutoTextTVTextExtraWidth(int value);
    int GetAutoTextTVTextExtraHeight();
    void SetAutoTextTVTextExtraHeight(int value);

protected:
    void SetLoading(bool flag) { m_loading = flag; }
    // Called at the end of LoadFromIniFile with the file as read, so that a
    // descendant reads what else it keeps there without parsing it again.
    virtual void LoadMoreFromIni(TFastMemIniFile &) {}

private:
    // parsed, when given, is fileName's text.
    void Load(const QString &fileName, bool convertVersion, TFastMemIniFile *parsed);
    TPropValue *Value(const char *name);
    void CheckIndex(int index) const;
    // Before a change of order: every node keeps its current index.
    void RememberIndexes();
    // After it: links follow the nodes they pointed at (not while loading).
    void RenumberLinks();

    bool m_loading = false;
    std::unique_ptr<TPropValueList> m_properties;
    QString m_fileName;
    std::optional<QStringList> m_mediaFolders;
    // The nodes' media names (TextCodec::NameKey), while m_mediaNamesKnown.
    // Before the nodes: a node that goes with the project still tells it.
    QSet<QString> m_mediaNames;
    bool m_mediaNamesKnown = false;
    std::vector<std::unique_ptr<TQVNodeData>> m_nodes;
    bool m_modified = false;
    bool m_notifyChanges = false;
};
