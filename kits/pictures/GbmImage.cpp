/*
 * Reads a whole picture through the module's calls in their required order: format from the file
 * name, header, palette, then a zero-filled buffer sized by gbm_data_size, then the pixels.
 * Writing picks the format the same way and hands over the descriptor, palette and rows.
 */
#include "kits/pictures/GbmImage.h"

#include <new>

gbm_err GbmReadImage(TStream &fd, const char *fileName, const char *options, TGbmImage &image,
                     int64_t maxDataBytes)
{
    // Starting from an empty image means a failed call keeps no pixels or palette from an earlier
    // picture.
    image = TGbmImage{};
    int ft = 0;
    if (const gbm_err rc = gbm_guess_filetype(fileName, &ft)) return rc;
    if (const gbm_err rc = gbm_read_header(fileName, &fd, ft, &image.bmp, options)) return rc;
    if (const gbm_err rc = gbm_read_colour_map(&fd, ft, &image.bmp, &image.pal)) return rc;
    const int64_t size = gbm_data_size(image.bmp);
    // The caller's budget and the vector's limit are both checked before anything is allocated,
    // and each is reported as GBM_ERR_MEM.
    if (size < 0 || size > maxDataBytes || uint64_t(size) > image.data.max_size()) return GBM_ERR_MEM;
    try {
        // A failed allocation becomes a code, since callers of the module expect codes rather than
        // exceptions.
        image.data.assign(size_t(size), 0);
    } catch (const std::bad_alloc &) {
        return GBM_ERR_MEM;
    }
    return gbm_read_data(&fd, ft, &image.bmp, image.data);
}

gbm_err GbmWriteImage(TStream &fd, const char *fileName, const TGbmImage &image, const char *options)
{
    int ft = 0;
    if (const gbm_err rc = gbm_guess_filetype(fileName, &ft)) return rc;
    // The format comes from the file name alone, whatever the stream holds.
    return gbm_write(fileName, &fd, ft, &image.bmp, &image.pal, image.data, options);
}
