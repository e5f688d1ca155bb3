#pragma once
// TExifForm: a picture file's metadata. The EXIF page lists the EXIF data as
// text; the IPTC page shows the IPTC fields as edit boxes, lets the user
// choose which fields the file carries (the tag picker) and copies all
// metadata as XML to the clipboard. OK writes the IPTC fields into the JPEG
// without touching its picture data (nor its EXIF block, unless the comment
// was edited), and refuses when another program changed the file since the
// dialog read it. A TIFF's fields are shown read-only and nothing is
// written: its writer would make a JPEG of it.
#include "Src/Pool/quorixEditPopup.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace Metadata {
class TimgData;
}

class TExifForm : public TqxEditPopup {
    Q_OBJECT
public:
    explicit TExifForm(QWidget *parent = nullptr);
    ~TExifForm() override;

    // Reads the file; called once (a second call fails an assertion).
    Q_INVOKABLE void LoadFile(const QString &path);

    void OKButtonClick();
    void TagsActionExecute();
    void IPTCAsXMLActionExecute();
    void EditEXIFCommentActionExecute();

    bool ExifPresent() const { return m_exifPresent; }
    bool IptcPresent() const { return m_iptcPresent; }
    Metadata::TimgData *ImgData() const { return m_imgData.get(); }
    // The field edits in the order of the IPTC entries.
    const QList<QLineEdit *> &FieldEdits() const { return m_edits; }

    QTabWidget *PageControl;
    QWidget *IPTCTabSheet;
    QWidget *ExifTabSheet;
    QLabel *NoIPTCPanel;
    QScrollArea *IPTCScrollBox;
    QWidget *TopIPTCPanel;
    QLabel *DateTimeLabel;
    QPlainTextEdit *EXIFMemo;
    QAction *TagsAction;
    QAction *IPTCAsXMLAction;
    QAction *EditEXIFCommentAction;

private:
    void FillExifMemo();
    void BuildFields();
    void UpdateIptcArea();

    QString m_fileName;
    std::unique_ptr<Metadata::TimgData> m_imgData;
    bool m_exifPresent = false;
    bool m_iptcPresent = false;
    bool m_loaded = false;
    QList<QLineEdit *> m_edits;
};
