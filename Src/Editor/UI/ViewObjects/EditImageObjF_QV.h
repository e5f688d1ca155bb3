#pragma once
// The settings of a picture object, as a panel that the image object dialog
// and the menu slide's dialog place into their own window: the picture file
// with a preview, tiling and fitting, and the colour shown as transparent.
//
// The panel edits a one-record copy of the bound object's values and keeps
// the file name beside it; SaveTo writes both into a list.
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class TBitmap32;
class TDBCheckBox;
class TPanel;
class TPropValueList;
class TQVImageObject;
class TNiceImageDisplay;
class TqxDBColor;

class TEditImageObjForm : public QWidget {
    Q_OBJECT
public:
    explicit TEditImageObjForm(QWidget *owner = nullptr);

    // Remembers the object and fills the record and the file name from its
    // list; a second Bind is an assertion failure.
    void Bind(TQVImageObject &object);
    TQVImageObject *Object() const { return m_object; }
    // The record's values and the file name into list; the record stays in
    // edit mode.
    virtual void SaveTo(TPropValueList &list);
    void Save();
    // Which controls show and can be used for the bound object.
    void ApplyRules();
    // Shows the bound object's picture (an assertion failure before Bind).
    void ShowPicture();
    const QString &FileName() const { return m_fileName; }

    // Shows a picture full screen (the editor's preview window); the editor
    // sets it when it starts. Unset, the view button shows nothing.
    static std::function<void(const TBitmap32 &picture)> ViewBitmapHook;

    // The handlers, as the user's clicks reach them.
    void BrowseButtonClick();
    void ViewButtonClick();

    TvrnMemTable MemTable;
    TDataSource DataSource{&MemTable};

    // Moved by the host into its own window.
    TPanel *MainPanel;
    TDBCheckBox *TileDBCheckBox;
    TDBCheckBox *ShrinkToFitDBCheckBox;
    TDBCheckBox *EnlargeToFitDBCheckBox;
    TqxDBColor *TranspDBColor;
    QLabel *TranspColorLabel;
    QPushButton *BrowseButton;
    QPushButton *ViewButton;
    TPanel *ImgPanel;
    // The picture shown in ImgPanel; none before a picture was shown.
    TNiceImageDisplay *ImageDisplay() const { return m_display; }

private:
    void ShowFile(const QString &fileName);

    TQVImageObject *m_object = nullptr;
    QString m_fileName;
    TNiceImageDisplay *m_display = nullptr;
};
