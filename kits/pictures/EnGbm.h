#pragma once
// The bridge between the codec module (Gbm.h) and the kit's pictures. The
// module lays its rows out as a TDibGraphic keeps them (bottom row first,
// rows padded to 4 bytes), so a picture is read straight into the picture's
// pixels and written straight from them. The codec is the one whose
// extension the given file name carries; the picture classes pass a fixed
// name ("File.pcx", "File.tga") whatever their file is called.
#include "platform/base/Exceptions.h"

#include <cstdint>
#include <memory>

class TDibGraphic;
class TStreamWindow;
class TStream;

// A failure of the codec module, with the step that failed.
PV_DECLARE_EXCEPTION(EGbmError, Exception);

// Replaces the picture by the one in the stream, which the codec reads from
// offset 0. The picture gets the screen's resolution (the codecs read none).
// Raises EGbmError "gbm_guess_filetype failed." (no codec for the name),
// "gbm_read_header failed." (also for a palette that cannot be read; a
// header the picture budget refused: the budget's reason) or
// "gbm_read_data failed."; a size no picture can hold is refused by NewImage
// before any pixel memory is taken (EZizarereError "CreateDibSection failed").
void GbmLoad(TStream &s, TDibGraphic &picture, const char *fileName, const char *options);

// Writes the picture at the stream's position, without options. The grey
// formats go out as 4 or 8 bits with their grey palette. Raises EGbmError
// "gbm_guess_filetype failed." or "gbm_write failed." (also for an empty
// picture and a depth the codec does not write).
void GbmSave(TStream &s, const TDibGraphic &picture, const char *fileName);

// A ceiling on the pixel memory GbmLoad takes for one picture: a header that
// claims more is refused (EGbmError "gbm_read_header failed.") before
// anything is allocated. Unlimited by default, so that NewImage alone decides
// what a picture can hold; the fuzz targets lower it.
int64_t GbmMaxDataBytes();
void SetGbmMaxDataBytes(int64_t bytes);

// The stream the codec module is to read. The module reads from offset 0, so
// a stream positioned elsewhere is read through a window on what follows its
// position (no copy of it).
class TGbmInput {
public:
    explicit TGbmInput(TStream &s);
    ~TGbmInput();
    TGbmInput(const TGbmInput &) = delete;
    TGbmInput &operator=(const TGbmInput &) = delete;

    TStream &Stream() { return *m_stream; }

private:
    std::unique_ptr<TStreamWindow> m_window;
    TStream *m_stream;
};
