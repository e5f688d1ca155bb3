/*
 * Shows a picture file's EXIF data as read-only text and its IPTC fields as one edit per field,
 * and writes changed IPTC fields back to the file on OK. LoadFile, called once, reads the file
 * into a TimgData and builds both tabs. The actions then add IPTC fields, copy the metadata as
 * XML, or change the EXIF user comment in memory. OKButtonClick locks the file, refuses to write
 * if the file changed since it was read, and stores only edits whose text differs from what they
 * first showed. TIFF files get read-only fields and no tag picking.
 */
#include "Src/Editor/UI/ExifF_Prj.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/TagPickU.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <optional>

using namespace Metadata;

namespace {

constexpr const char *kExifFPrjUnit = "Src\\Editor\\UI\\ExifF_Prj";

// Keywords and supplemental categories hold one value per item, joined by
// commas in the edit.
bool IsMultiValueField(const TTagEntry &entry) { return entry.Record == 2 && (entry.Tag == 20 || entry.Tag == 25); }

// Limits typing to the field's length (per item for multi-value fields)
// without cutting a value that is longer already: an edit is refused only
// when it adds characters beyond the limit.
class TFieldLengthValidator : public QValidator {
public:
    // The validator is a child of the edit, so it lives as long as the edit does. m_accepted
    // starts with the edit's current text.
    TFieldLengthValidator(QLineEdit *edit, int maxLength, bool multiValue)
        : QValidator(edit), m_accepted(edit->text()), m_max(maxLength), m_multi(multiValue)
    {
        // The edit holds the new text already while it is validated: the
        // text accepted last is kept here.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
    }
    // An input is refused only when its overflow grows. With a limit of 5, an accepted "abcdefg"
    // (excess 2) may become "abcdef" (excess 1), but not "abcdefgh" (excess 3).
    State validate(QString &input, int &) const override
    {
        return Excess(input) > Excess(m_accepted) ? Invalid : Acceptable;
    }

private:
    qsizetype Excess(const QString &text) const
    {
        // A field whose size is not positive has no limit.
        if (m_max <= 0) return 0;
        // For a multi-value field with a limit of 3, "ab,cdef" has an excess of 1, all of it from
        // the second item.
        const QStringList items = m_multi ? text.split(u',') : QStringList{text};
        qsizetype excess = 0;
        for (const QString &item : items) excess += std::max<qsizetype>(0, item.size() - m_max);
        return excess;
    }
    QString m_accepted;
    int m_max;
    bool m_multi;
};

// The field area's contents: edits stretch with its width.
class TFieldArea : public QWidget {
public:
    using QWidget::QWidget;
    QList<QLineEdit *> Edits;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Each edit gets the area's width less 226 (the label column ends before x 200, and the
        // rest is a right margin), but never less than 20 pixels. For a 626-pixel area that is
        // 400.
        for (QLineEdit *edit : Edits) edit->resize(std::max(20, width() - 226), edit->height());
    }
};

// Makes a push button that triggers the action and follows its enabled state whenever the action
// changes. It is not auto-default, so taking focus does not make it the dialog's default button.
QPushButton *ActionButton(const QString &name, QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

TExifForm::TExifForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("ExifForm"));
    AppHelp::SetHelpContext(this, HelpContexts::Exif);
    setSizeGripEnabled(true);
    resize(620, 480);
    // The base's OK handling is removed so that OKButtonClick can write the file first and keep
    // the dialog open when the write fails.
    disconnect(OKButton, nullptr, this, nullptr);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    TagsAction = new QAction(QStringLiteral("Select IPTC Fields..."), this);
    TagsAction->setObjectName(QStringLiteral("TagsAction"));
    connect(TagsAction, &QAction::triggered, this, [this] { TagsActionExecute(); });
    IPTCAsXMLAction = new QAction(QStringLiteral("Save as XML in Clipboard"), this);
    IPTCAsXMLAction->setObjectName(QStringLiteral("IPTCAsXMLAction"));
    connect(IPTCAsXMLAction, &QAction::triggered, this, [this] { IPTCAsXMLActionExecute(); });
    EditEXIFCommentAction = new QAction(QStringLiteral("Edit EXIF User Comment..."), this);
    EditEXIFCommentAction->setObjectName(QStringLiteral("EditEXIFCommentAction"));
    connect(EditEXIFCommentAction, &QAction::triggered, this, [this] { EditEXIFCommentActionExecute(); });

    auto *editLayout = new QVBoxLayout(EditPanel);
    editLayout->setContentsMargins(4, 4, 4, 0);
    PageControl = new QTabWidget(EditPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    editLayout->addWidget(PageControl);

    IPTCTabSheet = new QWidget;
    IPTCTabSheet->setObjectName(QStringLiteral("IPTCTabSheet"));
    auto *iptcLayout = new QVBoxLayout(IPTCTabSheet);
    TopIPTCPanel = new QWidget(IPTCTabSheet);
    TopIPTCPanel->setObjectName(QStringLiteral("TopIPTCPanel"));
    auto *top = new QHBoxLayout(TopIPTCPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(ActionButton(QStringLiteral("Button4"), TagsAction, TopIPTCPanel));
    top->addWidget(ActionButton(QStringLiteral("Button3"), IPTCAsXMLAction, TopIPTCPanel));
    DateTimeLabel = new QLabel(TopIPTCPanel);
    DateTimeLabel->setObjectName(QStringLiteral("DateTimeLabel"));
    top->addWidget(DateTimeLabel, 1);
    iptcLayout->addWidget(TopIPTCPanel);

    auto *area = new QWidget(IPTCTabSheet);
    auto *stack = new QStackedLayout(area);
    // StackAll keeps both pages laid over each other, and UpdateIptcArea shows exactly one of them
    // through visibility.
    stack->setStackingMode(QStackedLayout::StackAll);
    NoIPTCPanel = new QLabel(QStringLiteral("No IPTC info available"), area);
    NoIPTCPanel->setObjectName(QStringLiteral("NoIPTCPanel"));
    NoIPTCPanel->setAlignment(Qt::AlignCenter);
    IPTCScrollBox = new QScrollArea(area);
    IPTCScrollBox->setObjectName(QStringLiteral("IPTCScrollBox"));
    IPTCScrollBox->setWidgetResizable(true);
    IPTCScrollBox->setVisible(false);
    stack->addWidget(NoIPTCPanel);
    stack->addWidget(IPTCScrollBox);
    iptcLayout->addWidget(area, 1);
    PageControl->addTab(IPTCTabSheet, QStringLiteral("IPTC"));

    ExifTabSheet = new QWidget;
    ExifTabSheet->setObjectName(QStringLiteral("ExifTabSheet"));
    auto *exifLayout = new QVBoxLayout(ExifTabSheet);
    EXIFMemo = new QPlainTextEdit(ExifTabSheet);
    EXIFMemo->setObjectName(QStringLiteral("EXIFMemo"));
    EXIFMemo->setReadOnly(true);
    EXIFMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EXIFMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EXIFMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    exifLayout->addWidget(EXIFMemo);
    PageControl->addTab(ExifTabSheet, QStringLiteral("EXIF"));

    // FormCreate.
    DateTimeLabel->clear();
    ExifOptions::DecodeValues = true;
    IPTCAsXMLAction->setEnabled(false);
    EditEXIFCommentAction->setEnabled(false);
}

TExifForm::~TExifForm() = default;

void TExifForm::LoadFile(const QString &path)
{
    // A second LoadFile is an assertion failure, because the fields, the change check and the
    // write all refer to the first file.
    PV_ASSERT(!m_loaded, kExifFPrjUnit, 0);
    m_loaded = true;
    m_fileName = path;
    m_imgData = std::make_unique<TimgData>(BuildAll);
    m_imgData->ReadFile(path);

    // EXIF counts as present only when the file reports it and the object exists. The comment
    // action also needs a positive comment position.
    m_exifPresent = m_imgData->HasExif() && m_imgData->ExifObj;
    FillExifMemo();
    EditEXIFCommentAction->setEnabled(m_exifPresent && m_imgData->ExifObj->CommentPosition > 0);

    m_iptcPresent = m_imgData->HasIptc() && m_imgData->IptcObj;
    BuildFields();
    UpdateIptcArea();
    // The writer makes a JPEG of what it writes: a TIFF's fields are only shown.
    TagsAction->setEnabled(!m_imgData->IsTiff);

    // The IPTC tab is shown when the file has IPTC or has neither kind of data. Only a file with
    // EXIF but no IPTC opens on the EXIF tab.
    PageControl->setCurrentWidget(m_iptcPresent || !m_exifPresent ? IPTCTabSheet : ExifTabSheet);
    CancelButton->setFocus();
}

void TExifForm::FillExifMemo()
{
    if (!m_exifPresent) {
        EXIFMemo->setPlainText(QStringLiteral("No EXIF available."));
        return;
    }
    TimgData &data = *m_imgData;
    TImageInfo &exif = *data.ExifObj;
    QStringList lines;
    if (!data.ErrStr.isEmpty() && data.ErrStr != QLatin1String("<none>")) lines << QStringLiteral("ErrStr = ") + data.ErrStr;
    TTagEntry entry;
    // The iterator is reset before each pass and once more at the end, so the next reader of this
    // object starts at the first entry.
    exif.ResetIterator();
    while (exif.NextEntry(0, entry)) lines << entry.Description + QStringLiteral(" = ") + entry.Value;
    if (data.HasMetaData()) {
        if (exif.MakerNoteDecoded) {
            lines << QStringLiteral(" ") << QStringLiteral(" -- Maker Specific Data ---- ");
            exif.ResetIterator();
            while (exif.NextEntry(1, entry)) lines << entry.Description + QStringLiteral(" = ") + entry.Value;
        }
        // A negative section number means the file has no comment segment.
        if (data.CommentSection >= 0)
            lines << QStringLiteral(" ") << QStringLiteral(" Comment Segment Available") << data.CommentText();
        lines << QStringLiteral(" ") << QStringLiteral(" -- EXIF Summary -(short)--- ") << exif.ShortSummary()
              << QStringLiteral(" ") << QStringLiteral(" -- EXIF Summary -(long)---- ") << exif.LongSummary();
    }
    exif.ResetIterator();
    EXIFMemo->setPlainText(lines.join(u'\n'));
}

void TExifForm::BuildFields()
{
    // The old edits and the old field area are dropped first, so a rebuild after picking tags
    // shows only the current fields.
    m_edits.clear();
    delete IPTCScrollBox->takeWidget();
    if (!m_iptcPresent) return;
    auto *fields = new TFieldArea;
    fields->setObjectName(QStringLiteral("IPTCFields"));
    const TIPTCdata &iptc = *m_imgData->IptcObj;
    const bool readOnly = m_imgData->IsTiff;
    // Edits start at least 400 pixels of viewport wide, even before the scroll area has its final
    // size. Later resizes of the area adjust them.
    const int width = std::max(IPTCScrollBox->viewport()->width(), 400);
    for (int i = 0; i < iptc.Count(); ++i) {
        const TTagEntry &entry = iptc.GetEntry(i);
        auto *label = new QLabel(entry.Description, fields);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each field takes a 30-pixel row: field 2 has its label at y 68 and its edit at y 67.
        label->setGeometry(8, 30 * i + 8, 190, 21);
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("IPTC_") + entry.Name);
        // The Tag property keeps the field's position in the IPTC list, and OK passes it to
        // SetValue.
        edit->setProperty("Tag", i);
        edit->setGeometry(200, 30 * i + 7, width - 226, 23);
        edit->setText(entry.Value);
        // What the edit shows as it opens (an edit may hold less than the
        // value): only a text the user changed becomes the field's value.
        edit->setProperty("Shown", edit->text());
        // The entry's size limits typing, and multi-value fields are limited per comma-separated
        // item.
        edit->setValidator(new TFieldLengthValidator(edit, entry.Size, IsMultiValueField(entry)));
        edit->setReadOnly(readOnly);
        // The cursor goes to the start so that a long value shows its beginning.
        edit->setCursorPosition(0);
        m_edits << edit;
    }
    fields->Edits = m_edits;
    // The minimum height covers all rows plus margins, so the scroll area scrolls instead of
    // squeezing them. Ten fields need 316 pixels.
    fields->setMinimumSize(300, 30 * iptc.Count() + 16);
    IPTCScrollBox->setWidget(fields);
}

void TExifForm::UpdateIptcArea()
{
    IPTCScrollBox->setVisible(m_iptcPresent);
    NoIPTCPanel->setVisible(!m_iptcPresent);
    IPTCAsXMLAction->setEnabled(m_iptcPresent);
}

void TExifForm::TagsActionExecute()
{
    // A TIFF never gains IPTC fields here, and the action is also disabled for it.
    if (!m_imgData || m_imgData->IsTiff) return;
    TTagPickDlg picker(this);
    picker.setWindowTitle(TqxUtils::CleanCaption(TagsAction->text()));
    picker.ImgData = m_imgData.get();
    if (picker.exec() != QDialog::Accepted) return;
    // A file that had no IPTC before gets the current date and time in its new IPTC data.
    if (!m_iptcPresent) m_imgData->IptcObj->SetDateTime(QDateTime::currentDateTime());
    m_iptcPresent = true;
    BuildFields();
    UpdateIptcArea();
}

void TExifForm::IPTCAsXMLActionExecute()
{
    if (!m_imgData) return;
    const QStringList lines = m_imgData->MetaDataToXML();
    // An empty result leaves the clipboard as it was.
    if (lines.isEmpty()) return;
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void TExifForm::EditEXIFCommentActionExecute()
{
    TImageInfo *exif = m_imgData && m_imgData->ExifObj ? m_imgData->ExifObj.get() : nullptr;
    // A comment position of zero or less means there is no user comment field to edit.
    if (!exif || exif->CommentPosition <= 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("No EXIF comment field detected"));
        return;
    }
    QString comment = exif->Comment;
    if (!Prompts::InputQuery(QStringLiteral("Enter EXIF comment:"),
                             QStringLiteral("Enter a new comment (limited to %1 characters )").arg(exif->CommentSize), comment))
        return;
    // The comment is set in the in-memory EXIF object only when the text differs from the current
    // one.
    if (comment != exif->Comment) exif->SetUserComment(comment);
}

void TExifForm::OKButtonClick()
{
    // Without IPTC, or for a TIFF, OK closes without writing anything.
    if (m_iptcPresent && m_imgData && !m_imgData->IsTiff) {
        // What the dialog shows and writes back was read from the file as it
        // was: a file changed since by another program keeps its own. Another
        // program's read-change-write of it ends before this check.
        std::optional<TFileLock> lock;
        try {
            // Taking the lock can throw. Then the error is shown and the dialog stays open.
            lock.emplace(m_fileName);
        } catch (const Exception &e) {
            GetPrjMsgViewer().ShowError(e.Message());
            return;
        }
        if (m_imgData->ChangedSinceRead()) {
            GetPrjMsgViewer().ShowError(
                QStringLiteral("The file \"%1\" was changed by another program after this window read it. Nothing was "
                               "written: close the window and open it again to edit the file as it is now.")
                    .arg(Paths::NativeFileName(m_fileName)));
            return;
        }
        TIPTCdata &iptc = *m_imgData->IptcObj;
        for (QLineEdit *edit : std::as_const(m_edits))
            if (edit->text() != edit->property("Shown").toString()) iptc.SetValue(edit->property("Tag").toInt(), edit->text());
        try {
            // The file is both the source and the target, so it is rewritten in place.
            iptc.WriteIptcFile(m_fileName, m_fileName);
        } catch (const Exception &e) {
            // Nothing was written: the file stays as it was and so does the dialog.
            GetPrjMsgViewer().ShowError(e.Message());
            return;
        }
    }
    // Reached after a successful write or when there was nothing to write. Every error above
    // returns earlier and keeps the dialog open.
    done(mrOk);
}
