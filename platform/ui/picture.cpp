#include "platform/ui/picture.h"

#include <algorithm>
#include <span>
#include <vector>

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

// The source cells one target cell of a scale covers, with their shares of
// it (adding up to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> Spans(int sourceSize, int targetSize) {
    std::vector<Span> spans(static_cast<std::size_t>(targetSize));
    const double step = double(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double from = t * step, to = from + step;
        Span& span = spans[std::size_t(t)];
        span.first = int(from);
        double total = 0;
        for (int cell = span.first; cell < std::min(sourceSize, int(to) + 1); ++cell) {
            double share = Overlap(cell, from, to);
            span.weights.push_back(float(share));
            total += share;
        }
        for (float& weight : span.weights) {
            weight = total > 0 ? float(weight / total) : 0.0f;
        }
    }
    return spans;
}

}  // namespace

Picture ScalePicture(const Picture& picture, int width, int height) {
    Picture scaled{std::max(width, 0), std::max(height, 0), {}};
    if (width < 1 || height < 1) {
        return Picture{};
    }
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height) * 4) {
        // Nothing to sample: clear pixels of the size asked for, so the
        // result never claims pixels it lacks.
        scaled.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        return scaled;
    }
    if (width == picture.width && height == picture.height) {
        scaled.pixels = picture.pixels;
        return scaled;
    }
    scaled.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    // Each target pixel is the area-weighted mean of the source cells it
    // covers. The weights split by axis, so the rows are scaled across
    // first, then the columns down.
    const std::vector<Span> columns = Spans(picture.width, width);
    const std::vector<Span> rows = Spans(picture.height, height);
    const std::size_t across = std::size_t(width) * 4;
    std::vector<float> wide(std::size_t(picture.height) * across);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = &picture.pixels[std::size_t(y) * std::size_t(picture.width) * 4];
        float* out = &wide[std::size_t(y) * across];
        for (const Span& column : columns) {
            const std::uint8_t* source = line + std::size_t(column.first) * 4;
            float sum[4] = {0, 0, 0, 0};
            for (float weight : column.weights) {
                for (int c = 0; c < 4; ++c) {
                    sum[c] += weight * source[c];
                }
                source += 4;
            }
            for (int c = 0; c < 4; ++c) {
                *out++ = sum[c];
            }
        }
    }
    std::vector<float> sum(across);
    std::uint8_t* target = scaled.pixels.data();
    for (const Span& row : rows) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* line = &wide[std::size_t(row.first) * across];
        for (float weight : row.weights) {
            for (std::size_t i = 0; i < across; ++i) {
                sum[i] += weight * line[i];
            }
            line += across;
        }
        for (std::size_t i = 0; i < across; ++i) {
            *target++ = std::uint8_t(std::min(255.0f, sum[i] + 0.5f));
        }
    }
    return scaled;
}

}  // namespace ui
