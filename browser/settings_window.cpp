/*
 * Builds the settings dialog from its own form spec and ties its two buttons and its close request
 * to saving. Preselect fills the three combo boxes from state_.Settings when the window is
 * created. Save writes their selections through app::SavePreferences and reports the outcome in a
 * message box owned by this window.
 */
#include "browser/settings_window.h"

#include "platform/ui/message_box.h"

namespace browser {

using ui::Kind;

const ui::FormSpec& SettingsWindowForm() {
    static const ui::FormSpec form{
        "设置",
        0,
        0,
        294,
        290,
        {
            {Kind::Label, "标签1", "", 32, 8, 168, 24, "软件启动时，默认显示"},
            {Kind::Frame, "外形框1", "", 16, 20, 256, 84},
            {Kind::ComboBox, "组合框1", "外形框1", 24, 32, 97, 27, "TV版\n剧场版"},
            {Kind::ComboBox, "组合框2", "外形框1", 120, 32, 81, 27, "国语\n日语"},
            {Kind::Label, "标签2", "", 32, 112, 96, 24, "默认播放源"},
            {Kind::Frame, "外形框2", "", 16, 124, 256, 76},
            {Kind::Label, "标签3", "外形框2", 24, 32, 104, 24, "TV版（国语）："},
            {Kind::ComboBox, "组合框3", "外形框2", 136, 31, 100, 27, "搜狐\n乐视\n爱奇艺"},
            {Kind::Button, "按钮2", "", 104, 208, 80, 40, "保存"},
            {Kind::Button, "按钮3", "", 192, 208, 80, 40, "取消"},
        },
    };
    return form;
}

SettingsWindow::SettingsWindow(app::ProgramState& state)
    : Form(SettingsWindowForm()), state_(state) {
    Created = [this] { Preselect(); };
    // Save's message box comes before Destroy, while Hwnd() still names this window.
    按钮2.Clicked = [this] {
        Save();
        Destroy();
    };
    // Destroys the window directly, without the question AskToSave puts.
    按钮3.Clicked = [this] { Destroy(); };
    CloseRequested = [this] { return AskToSave(); };
}

void SettingsWindow::Preselect() {
    const app::Preferences& settings = state_.Settings;
    const std::string& category = settings.PreferredCategory;
    // An empty value or kTv selects index 0, anything else index 1; the language box follows the
    // same rule with kMandarin.
    组合框1.Select(category.empty() || category == app::Category::kTv ? 0 : 1);
    const std::string& language = settings.PreferredLanguage;
    组合框2.Select(language.empty() || language == app::AudioLanguage::kMandarin ? 0 : 1);
    const std::string& source = settings.PreferredSource;
    // Indexes follow the lines of 组合框3's text: kLetv gives 1, kIqiyi gives 2, and any other value,
    // empty included, falls back to 0.
    组合框3.Select(source == app::PlaySource::kLetv    ? 1
                   : source == app::PlaySource::kIqiyi ? 2
                                                       : 0);
}

void SettingsWindow::Save() {
    const std::string& path = state_.Paths.SettingsPath;
    bool written = app::SavePreferences(path, 组合框1.Selected(), 组合框2.Selected(),
                                        组合框3.Selected(), state_.Settings);
    ui::ShowMessageBox(written ? std::string(app::kSavedMessage) : app::SaveFailedMessage(path),
                       std::string(app::kSaveMessageCaption), ui::MessageIcon::Information,
                       ui::MessageButtons::Ok, Hwnd());
}

bool SettingsWindow::AskToSave() {
    if (ui::ShowMessageBox("是否保存设置？", "询问：", ui::MessageIcon::Question,
                           ui::MessageButtons::YesNo, Hwnd()) == ui::MessageResult::Yes) {
        Save();
    }
    // Returns true whichever button was pressed; answering No only skips Save.
    return true;
}

}  // namespace browser
