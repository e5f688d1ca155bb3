#pragma once
// "Pick Menu Thumbnail Layout": a chooser of the menu layout templates. It
// lists the templates of the configured folder (the list is not shown); a
// click on a preview control chooses the file at the control's tag and
// closes the form. The form has no preview controls yet, so it offers no
// choice; the menu dialog's (hidden) Browse button opens it and ignores
// the outcome.
#include "Src/Pool/quorixPopup.h"

#include <QStringList>

class QListWidget;

class TPickMenuThumbLayoutForm : public TqxPopup {
    Q_OBJECT
public:
    explicit TPickMenuThumbLayoutForm(QWidget *parent = nullptr);

    // A preview control's click: the file at tag becomes the choice and the
    // form closes.
    void PreviewClick(int tag);
    QString Chosen() const { return m_chosen; }

    QListWidget *FileListBox;

private:
    QString m_chosen;
};
