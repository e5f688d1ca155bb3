#pragma once
// Affine transformations of the plane and drawing one bitmap onto another
// through one. A transformation maps source coordinates to destination
// coordinates; drawing walks the destination and maps every pixel back with
// the inverse matrix in fixed point.
#include "kits/bitmap32/Bitmap32.h"

#include <array>
#include <cstdint>

// 3 x 3, indexed [column][row]: (x, y) maps to
// x' = M[0][0] x + M[1][0] y + M[2][0], y' = M[0][1] x + M[1][1] y + M[2][1].
using TFloatMatrix = std::array<std::array<float, 3>, 3>;
using TVector3f = std::array<float, 3>;

constexpr TFloatMatrix IdentityMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The transformation m2 followed by m1:
// result[i][j] = m1[0][j] m2[i][0] + m1[1][j] m2[i][1] + m1[2][j] m2[i][2].
TFloatMatrix MatrixMultiply(const TFloatMatrix &m1, const TFloatMatrix &m2);
float MatrixDeterminant(const TFloatMatrix &m);
TFloatMatrix MatrixAdjoint(const TFloatMatrix &m);
void MatrixScaleBy(TFloatMatrix &m, float factor);
// The adjoint divided by the determinant; the identity when the determinant's
// magnitude is below 1e-5.
TFloatMatrix MatrixInvert(const TFloatMatrix &m);
TVector3f MatrixVectorTransform(const TFloatMatrix &m, const TVector3f &v);

class TTransformation {
public:
    virtual ~TTransformation() = default;
    const TFloatRect &SrcRect() const { return m_srcRect; }
    void SetSrcRect(const TFloatRect &r)
    {
        m_srcRect = r;
        TransformValid = false;
    }
    // The source pixel of destination pixel (x, y), whole pixels.
    virtual void ReverseTransformInt(int x, int y, int &srcX, int &srcY) = 0;
    // The same with 8 fraction bits.
    virtual void ReverseTransformFixed(int x, int y, int &srcX, int &srcY) = 0;
    virtual void PrepareTransform() = 0;
    // The destination rectangle SrcRect covers, widened to whole pixels.
    virtual TRect GetTransformedBounds() = 0;

    bool TransformValid = false;

private:
    TFloatRect m_srcRect;
};

class TAffineTransformation : public TTransformation {
public:
    // The identity.
    TAffineTransformation() = default;
    void Clear();
    // Applied after what the matrix already does.
    void Scale(float sx, float sy);
    void Translate(float dx, float dy);

    void ReverseTransformInt(int x, int y, int &srcX, int &srcY) override;
    void ReverseTransformFixed(int x, int y, int &srcX, int &srcY) override;
    // Inverts the matrix into the fixed-point coefficients (scaled by 4096).
    void PrepareTransform() override;
    TRect GetTransformedBounds() override;

    TFloatMatrix Matrix = IdentityMatrix;
    // The inverse matrix's coefficients, scaled by 4096.
    int32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;

private:
    void ApplyAfter(const TFloatMatrix &t);
};

// Draws src onto dst through the transformation with src's draw mode, master
// alpha and handler: nearest neighbour for sfNearest, else bilinear with
// src's outer colour beyond its edges. Dst's Changed follows.
void TransformBitmap(TBitmap32 &dst, const TBitmap32 &src, TTransformation &transformation);
