// The transform base, its progress reports, and the in-place transforms'
// way to a destination.
#include "kits/pictures/ImageTransforms.h"

#include "kits/pictures/KitHelpers.h"
#include "kits/pictures/ZizarereError.h"

#include <vector>

// Works through a temporary, so ApplyOnDest never reads and writes the same picture, and the
// picture is replaced only after the transform returned.
void TImageTransform::Apply(TDibGraphic &picture)
{
    TDibGraphic temporary;
    ApplyOnDest(picture, temporary);
    picture.Assign(temporary);
}

// The base class has no transform of its own: calling this without an override throws an error
// that names the class.
void TImageTransform::ApplyOnDest(const TDibGraphic &, TDibGraphic &)
{
    throw EZizarereError(QStringLiteral("Method %1 not implemented for %2 class")
                             .arg(QStringLiteral("\"ApplyOnDest\""), ClassName()));
}

void TImageTransform::ProgressStart()
{
    // 255 lies outside 0 to 100, so it matches no percentage a report can carry.
    m_lastPercentage = 255;
    ProgressAt(0);
}

void TImageTransform::ProgressRow(int r, int n)
{
    m_lastPercentage = KitHelpers::NotifyProgress<TImageTransform>(*this, r, 0, OnProgress, n, m_lastPercentage);
}

void TImageTransform::ProgressAt(int percentage)
{
    m_lastPercentage = KitHelpers::NotifyProgress<TImageTransform>(*this, percentage, 0, OnProgress, 100, m_lastPercentage);
}

void TImageTransform::ProgressEnd() { ProgressAt(100); }

void TImageTransform::MapColors(TDibGraphic &picture, const std::function<TPicColor(TPicColor)> &map)
{
    ProgressStart();
    // An empty picture runs no rows but still reports 0 at the start and 100 at the end.
    const int h = picture.Empty() ? 0 : picture.Height();
    std::vector<TPicColor> row(static_cast<size_t>(picture.Width()));
    for (int y = 0; y < h; ++y) {
        picture.ReadColors(y, row.data());
        for (TPicColor &c : row) c = map(c);
        picture.WriteColors(y, row.data());
        // Reported after each row, with the last row's index as the total.
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}

void TInPlaceTransform::ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest)
{
    // dest first takes src's picture and is then transformed in place, so src itself is not passed
    // to Apply.
    dest.Assign(src);
    Apply(dest);
}
