#pragma once
// Picture transforms: small objects that change a TDibGraphic. The caller
// creates one, sets its parameters, applies it once (Apply in place, or
// ApplyOnDest from a source into a destination picture) and frees it.
//
// Pixels go through the picture's colour access (0x00RRGGBB) unless a
// transform says it works by palette index. Progress: OnProgress (when
// assigned) hears 0 at the start, (r * 100) div n after row r of a loop over
// rows 0..n (100 when n is 0) and 100 at the end, each percentage once.
// Failures of TDibGraphic::NewImage propagate and leave the destination
// incomplete (the caller discards it).
#include "kits/pictures/DibGraphic.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class TImageTransform {
public:
    TImageTransform() = default;
    virtual ~TImageTransform() = default;
    TImageTransform(const TImageTransform &) = delete;
    TImageTransform &operator=(const TImageTransform &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TImageTransform"); }

    // In place. The base transforms into a temporary picture and assigns it back.
    virtual void Apply(TDibGraphic &picture);
    // src into dest. The base raises EZizarereError "Method "ApplyOnDest" not
    // implemented for <class> class".
    virtual void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest);

    std::function<void(TImageTransform &, int)> OnProgress;

protected:
    void ProgressStart();
    // After row r of a loop over rows 0..n.
    void ProgressRow(int r, int n);
    void ProgressAt(int percentage);
    void ProgressEnd();
    // Replaces every pixel's colour by map(colour), row by row with progress.
    void MapColors(TDibGraphic &picture, const std::function<TPicColor(TPicColor)> &map);

private:
    int m_lastPercentage = 255;
};

// The transforms that change a picture where it is; their ApplyOnDest copies
// src into dest and applies itself to dest.
class TInPlaceTransform : public TImageTransform {
public:
    void Apply(TDibGraphic &picture) override = 0;
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
};

// Lightness + Amount / 100 (hue and saturation kept); Amount 100 makes every
// pixel white.
class TBrightnessTransform : public TInPlaceTransform {
public:
    QString ClassName() const override { return QStringLiteral("TBrightnessTransform"); }
    void Apply(TDibGraphic &picture) override;
    double Amount() const { return m_amount; }
    // Clamped to -100..100.
    void SetAmount(double amount);

private:
    double m_amount = 5;
};

// Moves the lightness towards (Increase) or away from an S-curve around the
// middle; a lightness of 0.5 stays.
class TContrastTransform : public TInPlaceTransform {
public:
    QString ClassName() const override { return QStringLiteral("TContrastTransform"); }
    void Apply(TDibGraphic &picture) override;
    bool Increase = true;
};

// Black and white and grey pictures: every byte of the pixels inverted (grey
// levels as palette indices). True colour: the colour bytes inverted. 16 and
// 256 colours: the palette inverted, the pixels kept.
class TNegativeTransform : public TInPlaceTransform {
public:
    QString ClassName() const override { return QStringLiteral("TNegativeTransform"); }
    void Apply(TDibGraphic &picture) override;
};

// A true-colour picture with every colour byte c := Round((c / 255) ^ (1 /
// Gamma) * 255).
class TGammaTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TGammaTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    double Gamma() const { return m_gamma; }
    // Clamped to 0.1..7.
    void SetGamma(double gamma);

private:
    double m_gamma = 1.0;
};

// A picture of DestFormat with the weighted sum of each pixel's red, green
// and blue (weights in thousandths) in all three channels.
class TConvertToGrayTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TConvertToGrayTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    double RedWeight = 0.299;
    double GreenWeight = 0.587;
    double BlueWeight = 0.114;
    TImageFormat DestFormat = ifGray256;
};

// Mirror images, by colour for true colour and by palette index otherwise.
class TFlipHorizontalTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TFlipHorizontalTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
};

class TFlipVerticalTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TFlipVerticalTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
};

// Turns the picture clockwise (on screen) by Angle degrees. Whole angles
// count modulo 360: 0 copies, 90, 180 and 270 turn exactly; any other angle
// makes a picture large enough for the turned corners and fills what the
// source does not cover with BackgroundColor.
class TRotateTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TRotateTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    double Angle = 90.0;
    TPicColor BackgroundColor = TPicColor(0xFFFFFF);
};

// A 3 x 3 convolution of the red, green and blue channels into a true-colour
// picture; the outermost pixels are copied, pictures under 3 x 3 are copied
// whole.
class TConvolutionTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TConvolutionTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    // Row by row, the first row above the pixel.
    std::array<std::array<int8_t, 3>, 3> Kernel{{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
    // 0 counts as 1.
    uint8_t Divisor = 1;
};

// Kernel -1 -2 -1 / -2 c -2 / -1 -2 -1 with c = k + 15 and divisor k + 3,
// k = Round((100 - Amount) / 4).
class TSharpenTransform : public TConvolutionTransform {
public:
    TSharpenTransform();
    QString ClassName() const override { return QStringLiteral("TSharpenTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    int Amount = 10;
};

// Kernel 1 2 1 / 2 c 2 / 1 2 1 with c = k + 15 and divisor k + 27,
// k = Round((100 - Amount) / 4).
class TSmoothTransform : public TConvolutionTransform {
public:
    TSmoothTransform();
    QString ClassName() const override { return QStringLiteral("TSmoothTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    int Amount = 20;
};

// Black and white pictures become 16 shades of grey, each grey pixel the
// share of white among the source pixels around it; other pictures are copied.
class TAntiAliasTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TAntiAliasTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
};

// Width x Height in the source's format (NewFormat when ChangeFormat), the
// source's palette when the format stays. Without Resample the platform's
// stretch: area averages for true-colour pictures of more than 1024 pixels,
// else nearest pixels (palette pictures by index). With Resample a filtered
// resampler: FilterIndex 0 triangle, 1 Hermite, 2 bell, 3 B-spline,
// 4 Lanczos-3, 5 Mitchell (other values: triangle).
class TResizeTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TResizeTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    int Width = 300;
    int Height = 200;
    bool Resample = false;
    bool ChangeFormat = false;
    TImageFormat NewFormat = ifTrueColor;
    int FilterIndex = 0;
};

// Cuts Top rows, Left columns, Bottom rows and Right columns off. All 0
// copies; margins that leave nothing (or a negative margin) raise
// EZizarereError "Invalid crop parameters".
class TCropTransform : public TImageTransform {
public:
    QString ClassName() const override { return QStringLiteral("TCropTransform"); }
    void ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest) override;
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};
