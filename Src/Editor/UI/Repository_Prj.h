#pragma once
// TRepository: the Repository tab's tiles, the nodes the user keeps for reuse.
// Each lies in the repository folder (beside the program when it may write
// there, else in the data folder) as a node file "N.qvn"; N comes from the
// counter file "Counter.dat" (the key Count of the section with the empty
// name), written at once and never reused. Node files in subfolders are
// listed too. Deleting a tile puts only its node file into the trash: the
// picture a node shows stays where it is.
#include "Src/Editor/Components/BrowseListView_QV.h"


class TRepository : public TQV_BrowseViewScrollBox {
    Q_OBJECT
public:
    // Makes the repository folder.
    explicit TRepository(QWidget *parent = nullptr);

    static QString Folder();
    // The counter's value, which it then advances (a missing counter starts
    // at 0).
    static int NextRepositoryNumber();

    // The files the repository lists: those the Files view lists, node files
    // among them.
    QString Mask;

    // Lists the repository folder (once: Loaded is set).
    void LoadRepository();
    bool Loaded = false;
    // A copy of the node (its properties on the global defaults, no project)
    // as the next node file; the view is filled first when it never was.
    // A node file that cannot be written raises (the counter has advanced).
    TQVNodeIconView *AddNode(TQVNodeData &node);

protected:
    bool RecycleTileFiles(TQVNodeIconView &tile, bool deleteFile) override;
};
