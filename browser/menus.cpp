// The main window's menu bar: the entries that open a window or a message;
// the disabled ones announce what is still to come.
#include "browser/main_window.h"
#include "browser/settings_window.h"
#include "platform/ui/message_box.h"

namespace browser {

namespace {

constexpr const char* kDisabledEntries[] = {
    "下载功能", "待添加...", "星海旅人", "风铃町物语", "时之守望者",
};

}  // namespace

void MainWindow::ConnectMenus() {
    for (const char* name : kDisabledEntries) {
        Get<ui::MenuItem>(name).SetEnabled(false);
    }
    Get<ui::MenuItem>("设置").Clicked = [this] { OpenSettingsWindow(); };
    Get<ui::MenuItem>("公告").Clicked = [this] { ShowAnnouncement(); };
}

void MainWindow::ShowAnnouncement() {
    std::string announcement = state_.Announcement.Get();
    ui::ShowMessageBox(announcement.empty() ? "暂无公告" : announcement, "公告",
                       ui::MessageIcon::Information, ui::MessageButtons::Ok, Hwnd());
}

void MainWindow::OpenSettingsWindow() {
    SettingsWindow settings(state_);
    settings.Move(Left() + (Width() - settings.Width()) / 2,
                  Top() + (Height() - settings.Height()) / 2);
    settings.Load(*this, true);
}

}  // namespace browser
