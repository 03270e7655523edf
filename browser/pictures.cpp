#include "browser/pictures.h"

#include <string>

#include "content/embedded.h"
#include "platform/ui/picture.h"

namespace browser {

void ShowContentPicture(ui::PictureBox& control, std::string_view name) {
    std::optional<ui::Picture> picture = ui::DecodePicture(std::string(content::Get(name)));
    if (!picture) {
        control.ClearPicture();
        return;
    }
    const int width = control.Width(), height = control.Height();
    if (picture->width > width || picture->height > height) {
        *picture = ui::ScalePicture(*picture, width, height);
    }
    control.SetPicture(std::move(*picture));
}

}  // namespace browser
