#pragma once
// The wipe: the new picture is uncovered behind an edge sweeping over the
// area: a straight edge (with an optional soft band of BandWidth pixels in
// which old and new pixels mix through a fixed noise mask whose position
// jitters every frame, so the edge flickers), a rectangle growing from a
// corner, a frame of the old picture closing towards the centre (tedIn) or
// an opening growing from it (tedOut).
#include "kits/transitions/tkTimed.h"

#include <vector>

class TWipeTransition : public TTimedTransitionEffect {
    Q_OBJECT
    Q_PROPERTY(int BandWidth READ BandWidth WRITE SetBandWidth)
public:
    explicit TWipeTransition(QObject *owner = nullptr);
    ~TWipeTransition() override;

    // The stored width along a straight edge; 0 for the other directions and
    // for a negative stored value.
    int BandWidth() const;
    void SetBandWidth(int v) { m_bandWidth = v; }

    void Assign(const TTransitionEffect &source) override;
    bool UsesOldImage() const override { return BandWidth() > 0; }
    bool NeedsWorkBitmap() const override { return BandWidth() > 0; }
    bool NeedsExactOldImage() const override { return false; }
    QString Description() const override { return QStringLiteral("Wipe"); }
    QString GetEditorClassName() const override { return QStringLiteral("TWipeTransitionEditor"); }

    // The noise mask of the current band (empty without one): true lets the
    // new picture through. Its size is B x (H + 75) or (W + 75) x B.
    const std::vector<uint8_t> &BandMask() const { return m_mask; }
    int MaskWidth() const { return m_maskWidth; }
    int MaskHeight() const { return m_maskHeight; }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;

private:
    // The band of a run over w x h: BandWidth, at most the area's extent
    // across the edge.
    int RunBand(int w, int h) const;
    void BuildMask(int width, int height, int band, TTEEffectDirection d);
    void DrawBand(TTETransitionData &data, TRect &update);

    int m_bandWidth = 50;
    std::vector<uint8_t> m_mask;
    int m_maskWidth = 0, m_maskHeight = 0;
    TTEEffectDirection m_maskDirection = tedRight;
    TRect m_strip;
    TRect m_bandRect;
    int m_maskOffsetX = 0, m_maskOffsetY = 0;
};
