/*
 * Maps film card numbers to embedded picture names, decodes embedded pictures and puts them in
 * picture controls, scaling down any that would not fit. PictureShelf decodes a fixed list on a
 * worker thread. Each entry moves from Waiting through Decoding to Decoded, or straight to Taken
 * when the window thread takes it first, and every stage change happens under lock_.
 */
#include "browser/pictures.h"

#include <algorithm>

#include "content/embedded.h"

namespace browser {

namespace {

std::string TwoDigits(int k) {
    // Pads only values below 10: 7 gives "07", 12 gives "12", 100 gives "100".
    return (k < 10 ? "0" : "") + std::to_string(k);
}

}  // namespace

std::string PosterPicture(int k) {
    return "pictures/films/poster_" + TwoDigits(k) + ".jpg";
}

std::string CaptionPicture(int k) {
    return "pictures/films/caption_" + TwoDigits(k) + ".jpg";
}

std::optional<ui::Picture> ContentPicture(std::string_view name) {
    return ui::DecodePicture(std::string(content::Get(name)));
}

void ShowContentPicture(ui::PictureBox& control, std::string_view name) {
    ShowPicture(control, ContentPicture(name));
}

void ShowPicture(ui::PictureBox& control, std::optional<ui::Picture> picture) {
    if (!picture) {
        control.ClearPicture();
        return;
    }
    const int width = control.Width(), height = control.Height();
    // Only a picture wider or taller than the control is scaled; a smaller one is set at its own
    // size.
    if (picture->width > width || picture->height > height) {
        *picture = ui::ScalePicture(*picture, width, height);
    }
    control.SetPicture(std::move(*picture));
}

PictureShelf::PictureShelf(std::vector<std::string> names) {
    for (std::string& name : names) {
        entries_.push_back(Entry{std::move(name), std::nullopt});
    }
    // Started only once entries_ is full, and entries_ is never resized later, so the thread's
    // entry references and Take's unlocked name search stay valid.
    decoder_ = std::thread([this] { DecodeAll(); });
}

PictureShelf::~PictureShelf() {
    decoder_.join();
}

void PictureShelf::DecodeAll() {
    for (Entry& entry : entries_) {
        {
            std::lock_guard hold(lock_);
            if (entry.stage != Stage::Waiting) {
                continue;  // taken before the thread came to it
            }
            entry.stage = Stage::Decoding;
        }
        // Decoded outside the lock, so a Take for another entry is not held up meanwhile.
        std::optional<ui::Picture> picture = ContentPicture(entry.name);
        std::lock_guard hold(lock_);
        entry.picture = std::move(picture);
        entry.stage = Stage::Decoded;
        decoded_.notify_all();
    }
}

std::optional<ui::Picture> PictureShelf::Take(std::string_view name) {
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.name == name; });
    if (entry == entries_.end()) {
        return ContentPicture(name);
    }
    std::unique_lock hold(lock_);
    decoded_.wait(hold, [&] { return entry->stage != Stage::Decoding; });
    // A Decoded entry hands over its picture, which is none when decoding failed, and that result
    // is not decoded again.
    const Stage stage = std::exchange(entry->stage, Stage::Taken);
    if (stage == Stage::Decoded) {
        return std::exchange(entry->picture, std::nullopt);
    }
    hold.unlock();
    return ContentPicture(name);  // not reached yet, or taken before
}

void PictureShelf::Show(ui::PictureBox& control, std::string_view name) {
    ShowPicture(control, Take(name));
}

}  // namespace browser
