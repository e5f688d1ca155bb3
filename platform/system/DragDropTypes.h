#pragma once
// The vocabulary of data transfer between windows (drag and drop, the
// clipboard), with the numbers the kit's drag source and drop targets were
// designed around: drop effects share their bits with Qt::DropAction, result
// codes are those of the data objects (ShellResults.h conventions).
//
// A data format is named by its MIME type where the window system named it
// by a registered number; a target device never occurs, so a format record
// has none.
#include "platform/system/ShellResults.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Drop effects; the scroll bit says the target scrolls at this point.
constexpr uint32_t DROPEFFECT_NONE = 0;
constexpr uint32_t DROPEFFECT_COPY = 1;
constexpr uint32_t DROPEFFECT_MOVE = 2;
constexpr uint32_t DROPEFFECT_LINK = 4;
constexpr uint32_t DROPEFFECT_SCROLL = 0x80000000u;

// The key state of a drag: buttons and keys held.
constexpr uint32_t MK_LBUTTON = 0x1;
constexpr uint32_t MK_RBUTTON = 0x2;
constexpr uint32_t MK_SHIFT = 0x4;
constexpr uint32_t MK_CONTROL = 0x8;
constexpr uint32_t MK_MBUTTON = 0x10;
constexpr uint32_t MK_ALT = 0x20;

// Aspects and storage media of a format record.
constexpr uint32_t DVASPECT_CONTENT = 1;
constexpr uint32_t TYMED_NULL = 0;
constexpr uint32_t TYMED_HGLOBAL = 1;
constexpr uint32_t TYMED_FILE = 2;
constexpr uint32_t TYMED_ISTREAM = 4;

// Directions of a format enumeration.
constexpr uint32_t DATADIR_GET = 1;
constexpr uint32_t DATADIR_SET = 2;

constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);
// The data object cannot give this format (the asker may try another).
constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
// The data object has the format, but not on the medium asked for.
constexpr HRESULT DV_E_TYMED = HRESULT(0x80040069u);
constexpr HRESULT DATA_S_SAMEFORMATETC = HRESULT(0x00040130);
constexpr HRESULT DRAGDROP_S_DROP = HRESULT(0x00040100);
constexpr HRESULT DRAGDROP_S_CANCEL = HRESULT(0x00040101);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = HRESULT(0x00040102);

// One format a data object offers or a target asks for.
struct TFormatEtc {
    QString Format;                  // MIME type
    uint32_t Aspect = DVASPECT_CONTENT;
    int32_t Index = -1;              // -1: all of the data
    uint32_t Tymed = TYMED_HGLOBAL;  // storage media, bits
    bool operator==(const TFormatEtc &) const = default;
};

// Data handed over for one format: a memory block (TYMED_HGLOBAL) or
// nothing (TYMED_NULL).
struct TStgMedium {
    uint32_t Tymed = TYMED_NULL;
    QByteArray Data;
    void Clear() { *this = TStgMedium(); }
};
