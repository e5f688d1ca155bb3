#pragma once
// The shell list's one interface for column headings and texts, over a
// folder's own detail columns: it passes on the columns that are on by
// default and stops at the first that is not, so the list's column loop
// ends there.
#include "platform/system/ShellFolder.h"

#include <memory>

class IShellDetails {
public:
    virtual ~IShellDetails() = default;
    // A heading with a nil item, else the item's text; a failure past the last column.
    virtual HRESULT GetDetailsOf(const TItemIdList &item, int column, TShellDetails &details) = 0;
    virtual HRESULT ColumnClick(int column) = 0;
};
using PShellDetails = std::shared_ptr<IShellDetails>;

class TShellFolder2ToShellDetailsAdapter : public IShellDetails {
public:
    explicit TShellFolder2ToShellDetailsAdapter(PShellFolder folder) : m_folder(std::move(folder)) {}
    HRESULT GetDetailsOf(const TItemIdList &item, int column, TShellDetails &details) override;
    HRESULT ColumnClick(int) override { return E_NOTIMPL; }

private:
    PShellFolder m_folder;
};

// The details object of a shown folder: the adapter when the folder has
// detail columns of its own (its heading of column 0 can be had), else
// nullptr (the list then shows its four file columns).
PShellDetails DetailsObjectFor(const PShellFolder &folder);
