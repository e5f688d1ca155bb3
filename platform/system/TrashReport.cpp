/*
 * Moves entries to the trash one at a time and keeps each failure with its text until Show reports
 * them together and clears the report.
 */
#include "platform/system/TrashReport.h"

#include "platform/base/NativeNames.h"
#include "platform/system/FileTransfer.h"
#include "platform/system/Trash.h"

HRESULT TTrashReport::Move(const QString &path)
{
    const HRESULT hr = Trash::MoveToTrash(NativeNames::Encode(path));
    if (FAILED(hr)) {
        // Only the first failure is kept; later ones only add lines.
        if (SUCCEEDED(m_first)) m_first = hr;
        m_stayed << path + QStringLiteral(": ") + ResultText(hr);
    }
    return hr;
}

void TTrashReport::Show()
{
    FileTransfer::ReportFailures(QStringLiteral("moved to the trash"), m_stayed);
    m_stayed.clear();
    m_first = S_OK;
}
