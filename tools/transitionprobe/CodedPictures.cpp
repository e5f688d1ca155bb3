/*
 * Builds coded pictures pixel by pixel through Code, paints them in TTECodedWidget at the widget's
 * size and the display's depth, and classifies a shown image against the two pictures. Classify
 * compares each pixel first with the same place in the old picture, then in the new one. Only on a
 * miss does it fill a bit set of every colour in that picture, built at most once per call.
 */
#include "tools/transitionprobe/CodedPictures.h"

#include "kits/transitions/tkRenderDisplay.h"

#include <QPainter>

#include <optional>
#include <vector>

namespace CodedPictures {

namespace {

// Bits that number 0 .. n - 1.
int BitsFor(int n)
{
    // Smallest b with 2^b >= n, capped at 31: 300 gives 9, 256 gives 8, 1 gives 0.
    int b = 0;
    while (b < 31 && (1 << b) < n) ++b;
    return b;
}

// A set of 24-bit colours: one bit each.
class ColourSet {
public:
    // 2^24 bits in 64-bit words: 262144 words, each holding 64 colours.
    ColourSet() : m_bits((1u << 24) / 64, 0) {}
    void Insert(QRgb c)
    {
        // Alpha is dropped, so a colour maps to one bit whatever its alpha: word i >> 6, bit i &
        // 63.
        const uint32_t i = c & 0xFFFFFFu;
        m_bits[i >> 6] |= 1ull << (i & 63);
    }
    bool Contains(QRgb c) const
    {
        const uint32_t i = c & 0xFFFFFFu;
        return (m_bits[i >> 6] >> (i & 63)) & 1;
    }

private:
    std::vector<uint64_t> m_bits;
};

}

QRgb Code(int x, int y, TPhase phase, int w, int h, int displayBits)
{
    // Channels of 5 bits keep only their top 5 bits: the code goes there.
    const int c = displayBits > 16 ? 8 : 5, shift = 8 - c;
    // At 16 bits c is 5, shift 3 and mask 31; above 16 bits c is 8, shift 0 and mask 255.
    const uint32_t mask = (1u << c) - 1;
    uint32_t r = static_cast<uint32_t>(x) & mask, g = static_cast<uint32_t>(y) & mask, b;
    // Bits of x and y that the channel cannot hold: w = 100 needs 7 bits, none spare at 8 bits a
    // channel, 2 at 5.
    const int highX = std::max(0, BitsFor(w) - c), highY = std::max(0, BitsFor(h) - c);
    if (highX == 0 && highY == 0) {
        b = static_cast<uint32_t>(phase == Old ? 0x20 : 0xE0) >> shift;
    } else {
        // Blue holds x's high bits in its low highX bits and y's high bits above them.
        b = (static_cast<uint32_t>(x >> c) & ((1u << highX) - 1)) | ((static_cast<uint32_t>(y >> c) & ((1u << highY) - 1)) << highX);
        // With a bit to spare, only the new picture sets blue's top bit: 100 x 50 at 16 bits uses
        // 2 + 1 bits, so bit 4 marks the new picture.
        if (highX + highY < c) {
            if (phase == New) b |= 1u << (c - 1);
        } else if (phase == New) {
            r ^= mask;
            g ^= mask;
            b ^= mask;
        }
        // Cuts blue to the channel when the high bits exceed it; those positions then share codes.
        b &= mask;
    }
    // Moves each code to the top of its 8-bit channel, so the 5-bit 4 becomes 0x20.
    return qRgb(static_cast<int>(r << shift), static_cast<int>(g << shift), static_cast<int>(b << shift));
}

QImage Picture(int w, int h, TPhase phase, int displayBits)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = Code(x, y, phase, w, h, displayBits);
    }
    return img;
}

QString Classify(const QImage &shown, const QImage &oldPicture, const QImage &newPicture)
{
    // Converted to RGB32, so pixel() compares like with like across the three images.
    const QImage s = shown.convertToFormat(QImage::Format_RGB32);
    const QImage o = oldPicture.convertToFormat(QImage::Format_RGB32);
    const QImage n = newPicture.convertToFormat(QImage::Format_RGB32);
    // The colour sets are 4 MB to clear: most pictures shown during a
    // transition hold each pixel of the old or new picture at its own place,
    // and never need them.
    std::optional<ColourSet> oldColours, newColours;
    // Builds the picture's colour set on first use and returns the same set afterwards.
    auto colours = [](std::optional<ColourSet> &set, const QImage &picture) -> const ColourSet & {
        if (!set) {
            set.emplace();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) set->Insert(picture.pixel(x, y));
        }
        return *set;
    };
    QString text;
    // One character per pixel plus a newline per row.
    text.reserve((s.width() + 1) * s.height());
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            // Alpha is forced to 0xFF on both sides of each comparison, so only RGB decides.
            const QRgb p = s.pixel(x, y) | 0xFF000000u;
            if (x < o.width() && y < o.height() && p == (o.pixel(x, y) | 0xFF000000u)) text += QLatin1Char('.');
            else if (x < n.width() && y < n.height() && p == (n.pixel(x, y) | 0xFF000000u)) text += QLatin1Char('#');
            else if (colours(oldColours, o).Contains(p)) text += QLatin1Char('o');
            else if (colours(newColours, n).Contains(p)) text += QLatin1Char('+');
            else text += QLatin1Char('?');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}

// The widget paints every pixel itself, so Qt need not clear its background first.
TTECodedWidget::TTECodedWidget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TTECodedWidget::SetPhase(CodedPictures::TPhase phase)
{
    m_phase = phase;
    // Schedules a repaint rather than painting now; callers run the event loop to see it.
    update();
}

void TTECodedWidget::paintEvent(QPaintEvent *)
{
    // The picture is regenerated on each paint from the current size and display depth.
    QPainter(this).drawImage(0, 0, CodedPictures::Picture(width(), height(), m_phase, DisplayBitsPerPixel()));
}
