#pragma once
// The document of the open project: it owns the project and the strip
// control that shows it in the main window, and passes the document's
// modified state to the project.
#include "Src/Pool/quorixAbstractPrj.h"

#include <QPointer>
#include <QScrollArea>
#include <memory>

class TPrjDataSaved;

// The project strip's scrolling control.
class TPrjListView : public QScrollArea {
    Q_OBJECT
public:
    explicit TPrjListView(QWidget *parent = nullptr);
};

class TPrjView : public TqxAbstractPrj {
    Q_OBJECT
public:
    // The strip control goes into stripParent (the main window's strip panel).
    explicit TPrjView(QWidget *stripParent);
    ~TPrjView() override;

    bool IsModified() override;
    void SetModified(bool modified) override;
    // Loads the project from a project file (older formats converted).
    void LoadFromFile(const QString &path);

    TPrjDataSaved &Project() const { return *m_project; }
    // Takes project in place of the current one (an undo restores a copy).
    void SetProject(std::unique_ptr<TPrjDataSaved> project);
    TPrjListView *ListView() const { return m_listView; }
    // The indexes of the selected slides of the strip.
    QList<int> SelectedIndexes() const { return m_selected; }
    void SetSelectedIndexes(const QList<int> &indexes) { m_selected = indexes; }
    // The strip's current slide, or -1.
    int CurrentIndex() const { return m_current; }
    void SetCurrentIndex(int index) { m_current = index; }
    // Lays the strip out anew from the project in memory (after the tile
    // size or style changed) and clears the selection; the project, its file
    // and its modified state stay as they are.
    void RebuildStrip();

private:
    std::unique_ptr<TPrjDataSaved> m_project;
    QPointer<TPrjListView> m_listView;
    QList<int> m_selected;
    int m_current = -1;
};
