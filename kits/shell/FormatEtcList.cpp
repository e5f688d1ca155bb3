/*
 * Implements the format list's bookkeeping and its two availability tests, and an enumerator that
 * hands out the list's records in order while keeping its own position.
 */
#include "kits/shell/FormatEtcList.h"

#include <QStringList>

void TFormatEtcList::Add(const QString &format, uint32_t aspect, int32_t index, uint32_t tymed)
{
    // Once kMaxFormats entries are held the call leaves the list unchanged, so the 21st and later
    // Add calls have no effect.
    if (Count() >= kMaxFormats) return;
    m_formats.push_back(TFormatEtc{format, aspect, index, tymed});
}

QStringList TFormatEtcList::Formats() const
{
    QStringList out;
    // The same MIME type offered with other aspects or media appears once, at its first position.
    for (const TFormatEtc &f : m_formats)
        if (!out.contains(f.Format)) out << f.Format;
    return out;
}

HRESULT TFormatEtcList::QueryGetData(const TFormatEtc &format) const
{
    // Tymed is a bit set, so one shared medium bit is enough: an entry offering HGLOBAL|ISTREAM
    // answers a request for ISTREAM.
    for (const TFormatEtc &f : m_formats)
        if (f.Format == format.Format && f.Aspect == format.Aspect && (f.Tymed & format.Tymed)) return S_OK;
    return E_FAIL;
}

HRESULT TFormatEtcList::QueryDataObject(const TFormatEtc &format) const
{
    if (format.Aspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
    bool named = false;
    // The loop records whether the format was offered at all, so a request naming an offered
    // format with only other media gets DV_E_TYMED rather than DV_E_FORMATETC.
    for (const TFormatEtc &f : m_formats) {
        if (f.Format != format.Format) continue;
        if (f.Tymed & format.Tymed) return S_OK;
        named = true;
    }
    return named ? DV_E_TYMED : DV_E_FORMATETC;
}

HRESULT TFormatEtcList::EnumFormatEtc(uint32_t direction, std::unique_ptr<TEnumFormatEtc> &enumerator) const
{
    // The output is cleared first, so the caller holds null after either failure.
    enumerator.reset();
    if (direction == DATADIR_SET) return E_NOTIMPL;
    if (direction != DATADIR_GET) return E_INVALIDARG;
    enumerator = std::make_unique<TEnumFormatEtc>(m_formats);
    return S_OK;
}

HRESULT TEnumFormatEtc::Next(int n, std::vector<TFormatEtc> &records, int *fetched)
{
    records.clear();
    const int count = int(m_formats.size());
    while (int(records.size()) < n && m_index < count) records.push_back(m_formats[size_t(m_index++)]);
    if (fetched) *fetched = int(records.size());
    return int(records.size()) < n ? S_FALSE : S_OK;
}

HRESULT TEnumFormatEtc::Skip(int n)
{
    const int count = int(m_formats.size());
    // Skipping past the end leaves the index at the end: with 5 records, index 3 and n 4, the
    // index becomes 5 and S_FALSE is returned.
    if (count - m_index < n) {
        m_index = count;
        return S_FALSE;
    }
    m_index += n;
    return S_OK;
}
