/*
 * Turns window surfaces into images. ComposeArea paints the listed screen windows in order over a
 * desktop fill, clipped to the screen and to the requested area; it blends layered windows by
 * their constant alpha and makes the rest opaque. FromSurface cuts a rectangle out of one surface,
 * either forced opaque or converted from premultiplied to straight alpha. Pixels are 0xAARRGGBB,
 * with blue in the lowest byte.
 */
#include "platform/display/compose.h"

#include <algorithm>

namespace display::detail {
namespace {

// Fill for every screen pixel that no window covers; fully opaque.
constexpr std::uint32_t kDesktop = 0xFF3A6EA5u;

std::uint32_t Channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// Source-over of a premultiplied pixel scaled by a constant alpha.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, std::uint32_t constant) {
    std::uint32_t alpha = Channel(over, 24) * constant / 255;
    // The result is opaque whatever alpha either input had.
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t top = Channel(over, shift) * constant / 255;
        // Example with constant 255, an over pixel of alpha 128 and red 128, and an under red of
        // 200: alpha is 128 and top is 128. The under share is 200 × 127 / 255 = 99 by integer
        // division, giving 227.
        std::uint32_t value = top + Channel(under, shift) * (255 - alpha) / 255;
        // The clamp stops a sum above 255, which comes from an over channel larger than its alpha,
        // from carrying into the next channel's bits.
        result |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return result;
}

}  // namespace

Image ComposeScreen(win::SIZE size) {
    // The whole screen as the area, with no top window to stop at.
    return ComposeArea(size, win::RECT{0, 0, size.cx, size.cy}, nullptr);
}

Image ComposeArea(win::SIZE size, const win::RECT& area, win::HWND top) {
    Image screen;
    screen.width = std::max<int>(area.right - area.left, 0);
    screen.height = std::max<int>(area.bottom - area.top, 0);
    // Parts of the area lying off the screen keep this fill, because windows are clipped to the
    // screen as well as to the area.
    screen.pixels.assign(std::size_t(screen.width) * std::size_t(screen.height), kDesktop);
    // Painted in list order, each window over the ones before it, so the list must run bottom
    // first for the topmost window to win.
    for (const windowing::ScreenWindow& shown : windowing::ScreenWindows()) {
        if (shown.surface) {
            const windowing::Surface& surface = *shown.surface;
            // Example: a window at left -20 with a 100-pixel surface on a full-screen area gives
            // left 0 and right 80, and screen column 0 reads surface column 20.
            int left = std::max<int>({shown.rect.left, 0, area.left});
            int upper = std::max<int>({shown.rect.top, 0, area.top});
            int right = std::min<int>({shown.rect.left + surface.width, size.cx, area.right});
            int bottom = std::min<int>({shown.rect.top + surface.height, size.cy, area.bottom});
            for (int y = upper; y < bottom; ++y) {
                const std::uint32_t* row = surface.pixels.data() + std::size_t(y - shown.rect.top) *
                                                                       std::size_t(surface.width);
                std::uint32_t* out =
                    screen.pixels.data() + std::size_t(y - area.top) * std::size_t(screen.width);
                for (int x = left; x < right; ++x) {
                    std::uint32_t pixel = row[x - shown.rect.left];
                    std::uint32_t& at = out[x - area.left];
                    at = shown.layered ? Blend(at, pixel, shown.constantAlpha)
                                       : (pixel | 0xFF000000u);
                }
            }
        }
        // Checked after painting, so top itself is drawn and only windows after it are left out; a
        // window with no surface can still end the loop.
        if (shown.window == top) {
            break;
        }
    }
    return screen;
}

Image FromSurface(const windowing::Surface& surface, const win::RECT& part, bool keepAlpha) {
    Image image;
    int left = std::max<int>(part.left, 0), top = std::max<int>(part.top, 0);
    int right = std::min<int>(part.right, surface.width);
    int bottom = std::min<int>(part.bottom, surface.height);
    // A part that is empty or wholly outside the surface gives a 0 by 0 image with no pixels.
    if (right <= left || bottom <= top) {
        return image;
    }
    image.width = right - left;
    image.height = bottom - top;
    if (!keepAlpha) {
        // Row by row in one sweep: this runs for every frame a window shows.
        image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* row =
                surface.pixels.data() + std::size_t(y) * std::size_t(surface.width) + left;
            std::uint32_t* out = image.pixels.data() + std::size_t(y - top) * image.width;
            std::transform(row, row + image.width, out,
                           [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
        }
        return image;
    }
    image.pixels.reserve(std::size_t(image.width) * std::size_t(image.height));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::uint32_t pixel =
                surface.pixels[std::size_t(y) * std::size_t(surface.width) + std::size_t(x)];
            std::uint32_t alpha = Channel(pixel, 24);
            // A fully transparent pixel becomes 0, which also keeps the division below from
            // dividing by zero.
            if (alpha == 0) {
                image.pixels.push_back(0);
                continue;
            }
            std::uint32_t straight = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                // Undoes premultiplication: alpha 128 with red 64 gives 64 × 255 / 128 = 127, and
                // the clamp catches a channel above its alpha.
                straight |= std::min<std::uint32_t>(Channel(pixel, shift) * 255 / alpha, 255)
                            << shift;
            }
            image.pixels.push_back(straight);
        }
    }
    return image;
}

}  // namespace display::detail
