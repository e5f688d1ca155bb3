#pragma once
// The main window's popup menus, built from the command set's actions:
//  - FilesWindowPopupMenu (the Files and Repository views' background): Add All
//    Thumbnails, Add Selected Thumbnails, Insert Selected Thumbnails;
//  - ProjectPopupMenu (the strip's background and its drop zones): Run, Output,
//    Edit Settings, Insert Index Slide, Insert Complex Slide;
//  - SourceThumbnailPopupMenu (a browser tile): with a project open the Add
//    and Insert Selected Thumbnails commands, then the Thumbnail menu's items;
//  - PrjThumbnailPopupMenu (a strip tile): the Thumbnail menu's items.
// The two tile menus are filled as they open, after the commands' update.
#include <QObject>

class QMenu;
class TMainForm;

class TMainPopups : public QObject {
    Q_OBJECT
public:
    explicit TMainPopups(TMainForm &form);

    QMenu *FilesWindowPopupMenu() const { return m_filesWindow; }
    QMenu *ProjectPopupMenu() const { return m_project; }
    QMenu *SourceThumbnailPopupMenu() const { return m_sourceThumbnail; }
    QMenu *PrjThumbnailPopupMenu() const { return m_prjThumbnail; }

    // Fills the menus from the command set (the tile menus again as they open).
    void Fill();
    void FillSourceThumbnail();
    void FillPrjThumbnail();

private:
    TMainForm &m_form;
    QMenu *m_filesWindow, *m_project, *m_sourceThumbnail, *m_prjThumbnail;
};
