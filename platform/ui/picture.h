#pragma once
// Pictures the controls show: decoded from PNG or JPEG bytes into
// premultiplied BGRA pixels (B, G, R, A bytes in memory), rows top first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * 4 bytes a row
};

// None when the bytes are neither a PNG nor a JPEG picture we can read.
std::optional<Picture> DecodePicture(const std::string& bytes);

// The picture resampled to width x height (each target pixel the average of
// the source pixels it covers, so small icons stay crisp and smooth). A size
// below 1 gives an empty picture.
Picture ScalePicture(const Picture& picture, int width, int height);

}  // namespace ui
