#pragma once
// The formats a data object offers, in order (at most 20), the rule by
// which it says whether it has a format, and the enumerator a target walks
// them with; result codes as the data objects give them.
#include "platform/system/DragDropTypes.h"

#include <memory>
#include <vector>

class TEnumFormatEtc;

class TFormatEtcList {
public:
    static constexpr int kMaxFormats = 20;

    // Appended while there are fewer than 20; later ones are ignored.
    void Add(const QString &format, uint32_t aspect = DVASPECT_CONTENT, int32_t index = -1,
             uint32_t tymed = TYMED_HGLOBAL);
    int Count() const { return int(m_formats.size()); }
    const TFormatEtc &At(int n) const { return m_formats[size_t(n)]; }
    // The MIME types offered, first occurrence of each.
    QStringList Formats() const;

    // S_OK when an entry has the same format and aspect and shares a medium
    // bit with the request; E_FAIL otherwise.
    HRESULT QueryGetData(const TFormatEtc &format) const;
    // The shell data objects' test: another aspect or a format not offered
    // DV_E_FORMATETC; the format without a shared medium DV_E_TYMED; else S_OK.
    HRESULT QueryDataObject(const TFormatEtc &format) const;
    // DATADIR_GET: a new enumerator over the list (S_OK); DATADIR_SET:
    // E_NOTIMPL; anything else: E_INVALIDARG.
    HRESULT EnumFormatEtc(uint32_t direction, std::unique_ptr<TEnumFormatEtc> &enumerator) const;

private:
    std::vector<TFormatEtc> m_formats;
};

class TEnumFormatEtc {
public:
    // Over a copy of the records: a list that changes later leaves it alone.
    explicit TEnumFormatEtc(std::vector<TFormatEtc> formats, int index = 0)
        : m_formats(std::move(formats)), m_index(index)
    {
    }
    // Up to n records from the current one on, which it passes; fetched (when
    // asked) is how many. S_FALSE when fewer than n were left, else S_OK.
    HRESULT Next(int n, std::vector<TFormatEtc> &records, int *fetched = nullptr);
    // S_FALSE (at the end) when fewer than n are left, else S_OK.
    HRESULT Skip(int n);
    void Reset() { m_index = 0; }
    std::unique_ptr<TEnumFormatEtc> Clone() const { return std::make_unique<TEnumFormatEtc>(m_formats, m_index); }

private:
    std::vector<TFormatEtc> m_formats;
    int m_index;
};
