#pragma once
// TFilesView: the Files tab's tile list, filled by the main window's folder
// scan (FilesScan_QV.h) with one tile per picture or sound of the folder
// chosen in the folder tree.
#include "Src/Editor/Components/BrowseListView_QV.h"

struct TFoundInfo;

class TFilesView : public TQV_BrowseViewScrollBox {
    Q_OBJECT
public:
    explicit TFilesView(QWidget *parent = nullptr);

    // The tile of a found file: its node made from the file, its size and
    // time from the search.
    static std::unique_ptr<TQVNodeIconView> CreateTileForFile(const TFoundInfo &info);
};
