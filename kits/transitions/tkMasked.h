#pragma once
// The base of the transitions that reveal the new picture through a one-bit
// mask painted for every frame (blocks, circle, diagonal, radial). A
// subclass gives only the geometry: the frame count of a style, the mask of
// a frame, how many sub-styles a style has and which sub-style runs the same
// pattern backwards. This base resolves Style and SubStyle (0: drawn at
// random once per run and kept for a second pass), owns the masks and, after
// each painted mask, copies the pixels under it from the new picture into
// the work bitmap with a row worker for each pixel format.
//
// The mask: one bit per pixel, a set bit (drawn in white) takes the new
// picture; as wide as the area raised to a multiple of 32, so that one
// 32-bit mask word covers 32 pixels of every pixel bitmap of the run (their
// width is raised the same way) and a band of rows is one run of words.
//
// Drawing on the mask: pen and brush are white, so a polygon covers its
// inside and its outline (every point on its edges), a line covers its
// points up to and without its end point, and an ellipse in a box covers the
// pixels whose centres lie inside it, with its outline.
#include "kits/transitions/tkTimed.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// The pixel workers behind the masked copy.
namespace MaskWorkers {

// The start-up tables: for a mask byte of a 4-bit row the nibbles it
// selects in a 32-bit word of 8 pixels (0 and 255 unused); for a nibble of an
// 8-bit row the bytes of 4 pixels; of a 24-bit row the three words of 4
// pixels (0 and 15 unused).
uint32_t Table4(uint8_t maskByte);
uint32_t Table8(uint8_t nibble);
uint32_t Table24(uint8_t nibble, int word);

// Where a mask bit is set, the work pixel takes the new pixel; other pixels
// are not touched. maskWords mask words cover the pixel words that follow
// work and newPixels (32 pixels each). Formats without a worker copy nothing.
void CopyInPlace(const uint32_t *mask, size_t maskWords, const void *newPixels, void *work, TPixelFormat format);

}

class TMaskedTransition : public TTimedTransitionEffect {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int SubStyle READ SubStyle WRITE SetSubStyle)
public:
    explicit TMaskedTransition(QObject *owner = nullptr);
    ~TMaskedTransition() override;

    uint16_t Style() const { return m_style; }
    // A new style sets SubStyle to 1, or to 0 for a random style.
    void SetStyle(uint16_t style);
    uint16_t SubStyle() const { return m_subStyle; }
    void SetSubStyle(uint16_t subStyle) { m_subStyle = subStyle; }
    int StyleCount() const { return m_styleCount; }

    void Assign(const TTransitionEffect &source) override;
    // The next multiple of 32 (32 for 0).
    int GetBitmapWidth(int width) const override;
    bool NeedsExactOldImage() const override { return false; }
    bool NeedsWorkBitmap() const override { return true; }
    bool DrawsInPlace() const override { return true; }
    QString GetEditorClassName() const override { return QStringLiteral("TMaskedTransitionEditor"); }

    // Style, or the random style (drawn when still 0).
    uint16_t EffectiveStyle();
    // SubStyle, or the random sub-style of the effective style; on a
    // reversed run through GetReversedSubStyle.
    uint16_t EffectiveSubStyle();

    // The sub-style that draws the same pattern in the opposite order.
    virtual uint16_t GetReversedSubStyle(uint16_t style, uint16_t subStyle) const;
    // Frames fold their mask into an accumulated one, so that each pixel is
    // copied once however often the painter covers it.
    virtual bool UsesAccumulatedMask() const { return false; }
    virtual bool ClearsMaskEachFrame() const { return false; }
    virtual uint16_t GetSubStyleCount(uint16_t style) const { return style == 0 ? 0 : 1; }

protected:
    // Paints into the mask the pixels this frame changes, sets UpdateRect to
    // the area that changes (and UnchangedRect inside it where known) and
    // positive: true when the set bits are the pixels to reveal, false when
    // the painter drew their complement.
    virtual void PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int previousFrame, TTETransitionData &data,
                           bool &positive) = 0;
    // Copies rows top to bottom - 1 of the new picture under the mask into
    // the work bitmap.
    virtual void CopyMaskedRows(TTETransitionData &data, int top, int bottom);

    // Subclasses call it first, then set the frame count.
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;

    void SetStyleCount(int count) { m_styleCount = count; }
    TBitmap *Mask() const { return m_mask.get(); }

    // Adds r to UpdateRect (an empty UpdateRect becomes r).
    void GrowUpdateRect(const TRect &r);
    // Two fronts A and B sharing the frames: odd frame numbers belong to A,
    // even ones to B. Of a call's frames F - step + 1 to F, the front that
    // owns the first takes the larger half of the steps and paints first;
    // A's frame is (F + 1) / 2, B's F / 2 + bOffset. paint(front A?, steps,
    // frame) is called once or, for more than one step, twice.
    static void ShareFrames(int F, int step, int bOffset, const std::function<void(bool frontA, int steps, int frame)> &paint);

private:
    uint16_t m_style = 1;
    uint16_t m_subStyle = 1;
    int m_styleCount = 1;
    uint16_t m_randomStyle = 0;
    uint16_t m_randomSubStyle = 0;
    std::unique_ptr<TBitmap> m_mask;
    std::unique_ptr<TBitmap> m_accumulated;
};
