// Paints the folder with the magnifying glass from the shapes of vrz-folder-search.svg
// (a 64 x 64 drawing), sampling each pixel 4 x 4 times for smooth edges.
#include "pm/program_icon.h"

#include <algorithm>
#include <cmath>

namespace {

// A position in the units of the 64 x 64 drawing, x to the right and y downwards, whatever the
// size of the icon.
struct Point {
    double x, y;
};
// Red, green and blue run from 0 to 255, alpha from 0 to 1. The constants below hold straight
// colours; what over() builds up is premultiplied.
struct Colour {
    double r, g, b, a;
};

constexpr Colour outline{0x8a, 0x64, 0x20, 1};
constexpr Colour back_fill{0xd9, 0xa4, 0x41, 1};
constexpr Colour front_fill{0xf0, 0xc4, 0x5c, 1};
constexpr Colour glass{0xe8, 0xf2, 0xfa, 0.85};
constexpr Colour rim{0x2f, 0x4a, 0x66, 1};

// The folder's back with its tab, and its front (corners left square at icon sizes).
constexpr Point back[] = {{4, 11}, {23, 11}, {28, 16}, {60, 16}, {60, 54}, {4, 54}};
constexpr Point front[] = {{4, 22}, {60, 22}, {60, 54}, {4, 54}};

double segment_distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The nearest point of the line through a and b, as a fraction of the way from a, held to the
    // segment's ends. The two ends must differ, or this divides by zero.
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

template <std::size_t N> bool inside(Point p, const Point (&shape)[N]) {
    bool in = false;
    // Counts the edges crossed to the right of p; an odd count means inside. Starting j at the
    // last corner includes the closing edge. The test on y skips level edges, so the division
    // never meets a zero height.
    for (std::size_t i = 0, j = N - 1; i < N; j = i++)
        if ((shape[i].y > p.y) != (shape[j].y > p.y) &&
            p.x < (shape[j].x - shape[i].x) * (p.y - shape[i].y) / (shape[j].y - shape[i].y) +
                      shape[i].x)
            in = !in;
    return in;
}

template <std::size_t N> double edge_distance(Point p, const Point (&shape)[N]) {
    double d = 1e9;
    for (std::size_t i = 0, j = N - 1; i < N; j = i++)
        d = std::min(d, segment_distance(p, shape[j], shape[i]));
    return d;
}

// Paints c over what lies there (premultiplied).
void over(Colour& under, const Colour& c) {
    under.r = c.r * c.a + under.r * (1 - c.a);
    under.g = c.g * c.a + under.g * (1 - c.a);
    under.b = c.b * c.a + under.b * (1 - c.a);
    under.a = c.a + under.a * (1 - c.a);
}

template <std::size_t N>
void paint_shape(Colour& at, Point p, const Point (&shape)[N], const Colour& fill) {
    if (inside(p, shape)) over(at, fill);
    // Drawn after the fill, the outline covers 1 unit on either side of the edge, 2 in all.
    if (edge_distance(p, shape) <= 1) over(at, outline);
}

// Later shapes cover earlier ones, so the order matters: back, front, glass, rim, handle. The
// glass lets 15 % of the folder through; the rim spans radii 8 to 12.
Colour sample(Point p) {
    Colour at{0, 0, 0, 0};
    paint_shape(at, p, back, back_fill);
    paint_shape(at, p, front, front_fill);
    const double d = std::hypot(p.x - 36, p.y - 36);
    if (d <= 10) over(at, glass);
    if (std::abs(d - 10) <= 2) over(at, rim);
    if (segment_distance(p, {43.5, 43.5}, {55, 55}) <= 3) over(at, rim);
    return at;
}

}  // namespace

void paint_program_icon(int size, unsigned char* rgba) {
    constexpr int samples = 4;
    // The step between samples in drawing units: at size 32 it is 0.5, so a pixel spans 2 units.
    const double unit = 64.0 / size / samples;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Colour c = sample(
                        {((x * samples + sx) + 0.5) * unit, ((y * samples + sy) + 0.5) * unit});
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            // The cast comes before the product, so the offset is not computed in int.
            unsigned char* px = rgba + 4 * (static_cast<std::size_t>(y) * size + x);
            // The colours below are divided by the summed alpha, not by 16: 8 of 16 samples on the
            // outline give red 8 * 138 / 8 = 138 and alpha 128. A pixel nothing covers stays all
            // zero.
            const double a = sum.a / (samples * samples);
            // Back from premultiplied to straight alpha.
            px[0] = static_cast<unsigned char>(a > 0 ? std::lround(sum.r / sum.a) : 0);
            px[1] = static_cast<unsigned char>(a > 0 ? std::lround(sum.g / sum.a) : 0);
            px[2] = static_cast<unsigned char>(a > 0 ? std::lround(sum.b / sum.a) : 0);
            px[3] = static_cast<unsigned char>(std::lround(a * 255));
        }
}
