#pragma once
// One level of undo for the editor, by full snapshots of the project. Before a
// command changes the project it stores a copy; undo hands that copy back to
// the project strip of the current document (IEditorHooks::RestoreProject).
// Two snapshots are kept at most, so only the last change can be undone, and
// only once; there is no redo.
#include <QString>
#include <memory>

class TPrjDataSaved;

class TUndoItem {
public:
    TUndoItem() = default;
    virtual ~TUndoItem();
    TUndoItem(const TUndoItem &) = delete;
    TUndoItem &operator=(const TUndoItem &) = delete;

    virtual QString GetCaption() const;
    virtual void SetCaption(const QString &text);
    // Restores what the item holds.
    virtual void Execute() = 0;

private:
    QString m_caption;
};

class TProjectChangeUndoItem : public TUndoItem {
public:
    // Keeps a deep copy of project (its element styles included).
    TProjectChangeUndoItem(const TPrjDataSaved &project, int selectedIndex);
    ~TProjectChangeUndoItem() override;

    // The copy, or nullptr once handed over.
    TPrjDataSaved *ProjectCopy() const { return m_projectCopy.get(); }
    int SelectedIndex() const { return m_selectedIndex; }

    // The current document's strip takes the copy as its project and selects
    // the tile at SelectedIndex alone.
    void Execute() override;

private:
    std::unique_ptr<TPrjDataSaved> m_projectCopy;
    int m_selectedIndex;
};

class TUndoHandler {
public:
    // Made on first use, freed when the program ends; callers never free it.
    static TUndoHandler &Instance();

    TUndoHandler();
    ~TUndoHandler();
    TUndoHandler(const TUndoHandler &) = delete;
    TUndoHandler &operator=(const TUndoHandler &) = delete;

    // A snapshot of project, captioned "Project -> " + text or
    // "Thumbnail -> " + text (text: usually the caption of the command about
    // to change the project), with the strip position to select after undo.
    void StoreProjectChange(const QString &text, const TPrjDataSaved &project, int selectedIndex);
    void StoreThumbnailChange(const QString &text, const TPrjDataSaved &project, int selectedIndex);
    // The step under both: the former snapshot is dropped, the current one
    // becomes the former and the new one the current. The caption is cleaned
    // (TqxUtils::CleanCaption): no hot-key ampersands, no "...", trimmed.
    // When the copy fails nothing changes.
    void StoreState(const QString &caption, const TPrjDataSaved &project, int selectedIndex);

    bool CanUndo() const { return m_current != nullptr; }
    // The current caption between single quotes ("'Project -> Delete'"), or
    // '' when there is none or it is empty. The undo command shows it in
    // "&Undo %s".
    QString GetUndoCaption() const;
    // Restores the current snapshot and forgets both. Without one: an
    // assertion failure (the undo command is enabled only by CanUndo).
    void Undo();
    // Forgets the current snapshot; the former one becomes the current. For a
    // command that stored one and was then cancelled.
    void DropLast();
    // Forgets both (a document closed or a new one set up).
    void Clear();

private:
    std::unique_ptr<TUndoItem> m_current;
    std::unique_ptr<TUndoItem> m_previous;
};
