/*
 * Runs the document commands by calling CloseQuery before anything replaces or closes the
 * document, then firing the owner's callbacks in a fixed order. The handler owns the document in
 * m_document and hands it out through TakeDocument, which runs BeforeDocumentFreed first. OpenFile
 * sets the old document aside, and if loading throws, Restore puts it back before the exception
 * goes on. QuerySaveAs keeps a new file name only if the save succeeds.
 */
#include "Src/Pool/quorixEditorDocHandler.h"

#include "Src/Pool/quorixError.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/Prompts.h"


TqxEditorDocHandler::TqxEditorDocHandler(QObject *owner) : QObject(owner) {}

TqxEditorDocHandler::~TqxEditorDocHandler() = default;

QString TqxEditorDocHandler::PrjTypeText() const
{
    return m_prjTypeText.isEmpty() ? QStringLiteral("project") : m_prjTypeText;
}

bool TqxEditorDocHandler::IsDirty() const
{
    // With no document or no dirty test, the document counts as clean, so CloseQuery lets it go
    // without asking.
    return m_document && OnTestDirty && OnTestDirty();
}

void TqxEditorDocHandler::New()
{
    if (CloseQuery()) CreateNew();
}

void TqxEditorDocHandler::Open()
{
    if (!CloseQuery()) return;
    QString fileName;
    // OnQueryOpen fills in fileName. If it is unassigned or cancelled, nothing opens, but any save
    // that CloseQuery made stays.
    if (OnQueryOpen && OnQueryOpen(fileName)) OpenFile(fileName);
}

void TqxEditorDocHandler::OpenFile(const QString &fileName)
{
    // An empty name is reported as a broken precondition, and Yes in that box goes on to the
    // existence check below.
    GetQxError().Precondition(!fileName.isEmpty(), QString(), QStringLiteral("PrjOpen"));
    if (!FileSystem::IsFile(fileName)) {
        GetQxError().ShowInfo(QStringLiteral("The file %1 does not exist.").arg(fileName), QString());
        return;
    }
    // The document open now is set aside, not freed, until the new one has
    // loaded: a damaged file must not cost the user the project they had.
    std::unique_ptr<TqxAbstractPrj> previous = SetAside();
    try {
        // OnPrjNew is to hand over a new document through SetDocument. The name is set only when
        // one arrived, and OnPrjOpen then loads it.
        if (OnPrjNew) OnPrjNew();
        if (m_document) m_document->SetFileName(fileName);
        if (OnPrjOpen) OnPrjOpen();
    } catch (...) {
        // Frees whatever OnPrjNew installed and brings back previous, or fires OnPrjClose when
        // there was none. The rethrow then passes the failure to the caller.
        Restore(std::move(previous));
        throw;
    }
}

void TqxEditorDocHandler::Save()
{
    if (!m_document) return;
    // An unnamed document goes through Save As, so the user is asked for a file name first.
    if (m_document->FileName().isEmpty()) SaveAs();
    else if (OnPrjSave) OnPrjSave();
}

bool TqxEditorDocHandler::SaveAs()
{
    return QuerySaveAs();
}

void TqxEditorDocHandler::Close()
{
    if (CloseQuery()) CloseDocument();
}

bool TqxEditorDocHandler::CloseQuery()
{
    if (!IsDirty()) return true;
    const int answer = Prompts::MessageDlg(QStringLiteral("Save changes to the current %1?").arg(PrjTypeText()),
                                           mtConfirmation, mbYesNoCancel, mbYes);
    // mrNone counts as Cancel, so a box closed without a choice keeps the document.
    if (answer == mrCancel || answer == mrNone) return false;
    if (answer == mrNo) return true;
    // For an unnamed document, cancelling the file question also cancels the close.
    if (m_document->FileName().isEmpty()) return QuerySaveAs();
    if (OnPrjSave) OnPrjSave();
    return true;
}

void TqxEditorDocHandler::CloseDocument()
{
    if (!m_document) return;
    // The document is freed before OnPrjClose fires, so the owner's handler sees Document() as
    // null.
    TakeDocument().reset();
    if (OnPrjClose) OnPrjClose();
}

std::unique_ptr<TqxAbstractPrj> TqxEditorDocHandler::TakeDocument()
{
    // BeforeDocumentFreed runs only when there is a document to lose.
    if (m_document && BeforeDocumentFreed) BeforeDocumentFreed();
    return std::move(m_document);
}

std::unique_ptr<TqxAbstractPrj> TqxEditorDocHandler::SetAside()
{
    if (!m_document) return nullptr;
    std::unique_ptr<TqxAbstractPrj> aside = TakeDocument();
    if (OnPrjClose) OnPrjClose();
    return aside;
}

void TqxEditorDocHandler::Restore(std::unique_ptr<TqxAbstractPrj> previous)
{
    // Frees the document that OnPrjNew may have installed during the failed open.
    TakeDocument().reset();
    if (!previous) {
        if (OnPrjClose) OnPrjClose();
        return;
    }
    m_document = std::move(previous);
    if (OnPrjRestore) OnPrjRestore();
}

void TqxEditorDocHandler::CreateNew()
{
    CloseDocument();
    if (OnPrjNew) OnPrjNew();
}

bool TqxEditorDocHandler::QuerySaveAs()
{
    if (!m_document) return false;
    QString fileName;
    if (!OnQuerySave || !OnQuerySave(fileName)) return false;
    // An existing file needs OK in the replace box; any other answer returns false with the name
    // unchanged.
    if (FileSystem::Exists(fileName) &&
        Prompts::MessageDlg(QStringLiteral("The file \"%1\" already exists. Do you want to replace it?").arg(fileName),
                            mtConfirmation, mbOKCancel, mbOK) != mrOk)
        return false;
    const QString oldName = m_document->FileName();
    m_document->SetFileName(fileName);
    try {
        if (OnPrjSave) OnPrjSave();
    } catch (...) {
        // A failed save leaves the document under the name it had.
        m_document->SetFileName(oldName);
        throw;
    }
    return true;
}
