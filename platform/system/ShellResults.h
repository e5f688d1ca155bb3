#pragma once
// Result codes of the shell namespace layer, with the numbers the shell kit
// was designed around: success is zero or positive, failure negative. An
// errno becomes a failure in the "system" facility (0x8007xxxx), so one code
// carries both the kind of failure and the system's text for it.
#include <QString>
#include <cstdint>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
// "No more items": an enumeration that ends this way ended normally.
constexpr HRESULT E_NO_MORE_ITEMS = HRESULT(0x80070103u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The failure code of an errno.
constexpr HRESULT HResultFromErrno(int error) { return HRESULT(0x80070000u | (uint32_t(error) & 0xFFFFu)); }
// The errno inside a code made by HResultFromErrno, else 0.
constexpr int ErrnoOfHResult(HRESULT hr)
{
    return (uint32_t(hr) & 0xFFFF0000u) == 0x80070000u ? int(uint32_t(hr) & 0xFFFFu) : 0;
}
// The success code carrying a comparison's order (negative, zero, positive)
// in its low 16 bits, and the order read back from such a code.
constexpr HRESULT OrderResult(int order) { return HRESULT(uint16_t(int16_t(order < 0 ? -1 : order > 0 ? 1 : 0))); }
constexpr int ShortResult(HRESULT hr) { return int16_t(uint16_t(uint32_t(hr) & 0xFFFFu)); }

// The text a user is shown for a code: the system's message for an errno,
// else a fixed text naming the code.
QString ResultText(HRESULT hr);
