#include "browser/pictures.h"

#include <string>

#include "content/embedded.h"
#include "platform/ui/picture.h"

namespace browser {

void ShowContentPicture(ui::PictureBox& control, std::string_view name) {
    ShowPicture(control, ui::DecodePicture(std::string(content::Get(name))));
}

void ShowPicture(ui::PictureBox& control, std::optional<ui::Picture> picture) {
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
