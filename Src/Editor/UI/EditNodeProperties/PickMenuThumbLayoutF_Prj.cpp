/*
 * Builds the layout chooser by searching the configured templates folder, without subfolders, for
 * .htm and .html files and adding each path to a hidden list. A preview click then chooses the
 * list row equal to its tag and closes the form with OK.
 */
#include "Src/Editor/UI/EditNodeProperties/PickMenuThumbLayoutF_Prj.h"

#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Pool/quorixFileFinder.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"

#include <QListWidget>

TPickMenuThumbLayoutForm::TPickMenuThumbLayoutForm(QWidget *parent) : TqxPopup(parent)
{
    setObjectName(QStringLiteral("PickMenuThumbLayoutForm"));
    setWindowTitle(QStringLiteral("Pick Menu Thumbnail Layout"));
    FileListBox = new QListWidget(EditPanel);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->hide();
    TqxFileFinder finder;
    finder.Path = GetPrjConfig().GetMenuThumbsLayoutTemplatesDir();
    finder.Mask = QStringLiteral("*.htm;*.html");
    finder.Recurse = false;
    // One folder is read at once: no events run while the dialog is made.
    finder.OnProcessMessages = [] {};
    finder.OnFileFound = [this](TqxFileFinder &, const QString &path, const TFoundInfo &) { FileListBox->addItem(path); };
    // The search runs to its end inside the constructor, so the list is complete before the form
    // can be shown.
    finder.search(0);
}

void TPickMenuThumbLayoutForm::PreviewClick(int tag)
{
    // A tag outside the list's rows, which is any tag while the list is empty, keeps the previous
    // choice and leaves the form open.
    if (tag < 0 || tag >= FileListBox->count()) return;
    m_chosen = FileListBox->item(tag)->text();
    done(mrOk);
}
