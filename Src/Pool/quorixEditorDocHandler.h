#pragma once
// The editor's single-document life cycle: New, Open, Save, Save As and Close
// with their questions (save changes? replace the file?). It knows nothing
// of projects: its owner answers the events that make, load, save and test
// the document and ask for file names.
#include "Src/Pool/quorixAbstractPrj.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TqxEditorDocHandler : public QObject {
    Q_OBJECT
public:
    explicit TqxEditorDocHandler(QObject *owner = nullptr);
    ~TqxEditorDocHandler() override;

    // The open document, or none. OnPrjNew hands a new one over through
    // SetDocument; the handler owns and frees it.
    TqxAbstractPrj *Document() const { return m_document.get(); }
    void SetDocument(std::unique_ptr<TqxAbstractPrj> document) { m_document = std::move(document); }

    // The word in the close question; "project" while empty.
    QString PrjTypeText() const;
    void SetPrjTypeText(const QString &text) { m_prjTypeText = text; }

    // Asked for a file to open or save as; false = cancelled. Unassigned: false.
    std::function<bool(QString &fileName)> OnQueryOpen, OnQuerySave;
    std::function<void()> OnPrjNew, OnPrjOpen, OnPrjSave;
    // Fired after the document has gone: freed, or set aside while another
    // file opens.
    std::function<void()> OnPrjClose;
    // Fired when a document set aside for an open that failed is the open
    // document again.
    std::function<void()> OnPrjRestore;
    // Whether the document has unsaved changes. Unassigned: false.
    std::function<bool()> OnTestDirty;
    // Run before the document goes, freed or set aside (the editor closes
    // its preview window and hides the document's strip).
    std::function<void()> BeforeDocumentFreed;

    void New();
    void Open();
    // Opens a named file: when it exists the current document goes first;
    // when it does not, an information box says so and nothing changes.
    // A file that fails to load leaves the editor as it was before the open:
    // the document that was open (or none) is the open document again, and
    // the failure reaches the caller.
    void OpenFile(const QString &fileName);
    void Save();
    bool SaveAs();
    void Close();
    // May the current document go? Asks to save unsaved changes.
    bool CloseQuery();
    // Closes without asking.
    void CloseDocument();

private:
    void CreateNew();
    // Takes the document out of the handler (BeforeDocumentFreed first).
    std::unique_ptr<TqxAbstractPrj> TakeDocument();
    // Takes the document out, unfreed, and fires OnPrjClose.
    std::unique_ptr<TqxAbstractPrj> SetAside();
    // Frees the half-loaded document and makes previous the open one again.
    void Restore(std::unique_ptr<TqxAbstractPrj> previous);
    bool QuerySaveAs();
    bool IsDirty() const;

    std::unique_ptr<TqxAbstractPrj> m_document;
    QString m_prjTypeText;
};
