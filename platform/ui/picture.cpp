#include "platform/ui/picture.h"

#include <algorithm>
#include <span>

#include "platform/gdiplus/image_codecs.h"

namespace ui {

std::optional<Picture> DecodePicture(const std::string& bytes) {
    std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
    auto format = imaging::DetectFormat(data);
    if (!format ||
        (*format != imaging::ImageFormat::Png && *format != imaging::ImageFormat::Jpeg)) {
        return std::nullopt;
    }
    auto image = imaging::DecodeImage(data);
    if (!image) {
        return std::nullopt;
    }
    return Picture{image->width, image->height, std::move(image->pixels)};
}

namespace {

// The share of source cell [cell, cell + 1) that lies inside [from, to).
double Overlap(int cell, double from, double to) {
    return std::max(0.0, std::min(to, double(cell + 1)) - std::max(from, double(cell)));
}

}  // namespace

Picture ScalePicture(const Picture& picture, int width, int height) {
    Picture scaled{std::max(width, 0), std::max(height, 0), {}};
    if (width < 1 || height < 1 || picture.width < 1 || picture.height < 1) {
        return scaled;
    }
    scaled.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    const double stepX = double(picture.width) / width;
    const double stepY = double(picture.height) / height;
    for (int y = 0; y < height; ++y) {
        const double top = y * stepY, bottom = top + stepY;
        for (int x = 0; x < width; ++x) {
            const double left = x * stepX, right = left + stepX;
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            for (int sy = int(top); sy < std::min(picture.height, int(bottom) + 1); ++sy) {
                const double wy = Overlap(sy, top, bottom);
                for (int sx = int(left); sx < std::min(picture.width, int(right) + 1); ++sx) {
                    const double weight = wy * Overlap(sx, left, right);
                    if (weight <= 0) {
                        continue;
                    }
                    const std::uint8_t* source =
                        &picture.pixels[(std::size_t(sy) * std::size_t(picture.width) +
                                         std::size_t(sx)) *
                                        4];
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += weight * source[c];
                    }
                    area += weight;
                }
            }
            std::uint8_t* target =
                &scaled.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                target[c] = std::uint8_t(std::min(255.0, sum[c] / area + 0.5));
            }
        }
    }
    return scaled;
}

}  // namespace ui
