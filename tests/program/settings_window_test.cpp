// The settings window opened from the main window's menu: preselection,
// saving, cancelling and the close box's question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "browser/settings_window.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/ui/menu_bar.h"
#include "platform/window/window.h"
#include "program_session.h"

namespace {

using verdel_test::ProgramSession;

// Runs the script on the window thread as soon as a visible top-level
// window with that caption exists: from inside its modal loop.
std::function<void(win::HWND)> pendingScript;
// Shared by WhenWindowShows and the timer callback, so only one wait can be pending; a second call
// replaces the first caption and script.
std::string pendingCaption;

// Runs from whatever message loop is pumping, including a modal window's own loop. Until a visible
// window with the caption exists, it returns and waits for the next tick.
void CheckForWindow(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    win::HWND window = win::FindWindowExA(nullptr, nullptr, nullptr, pendingCaption.c_str());
    if (!window || !win::IsWindowVisible(window)) {
        return;
    }
    // The timer is killed and the script moved out before it runs, because scripts pump messages
    // themselves; a live timer would fire again, find the same window and call an emptied script.
    win::KillTimer(nullptr, id);
    std::function<void(win::HWND)> script = std::move(pendingScript);
    script(window);
}

void WhenWindowShows(const std::string& caption, std::function<void(win::HWND)> script) {
    pendingCaption = caption;
    pendingScript = std::move(script);
    // With no window, SetTimer picks a fresh id, which the callback receives and kills; the window
    // is polled every 10 ms.
    win::SetTimer(nullptr, 0, 10, &CheckForWindow);
}

class SettingsWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        settingsPath = session.Documents("Verdel_配置.ini");
        // Source and language are stored before Boot so start-up reads them; the category key is
        // left absent.
        profile::WriteString(settingsPath, "偏好设置", "播放源", "乐视");
        profile::WriteString(settingsPath, "偏好设置", "语言", "日语");
        ASSERT_TRUE(session.Boot());
    }

    // Opens the settings window from the menu and runs the script inside
    // it; returns once the window is gone.
    void WithSettingsWindow(const std::function<void(browser::SettingsWindow&)>& script) {
        bool ran = false;
        // Registered before the menu is chosen, so the timer is already polling when the window's
        // modal loop takes over.
        WhenWindowShows("设置", [&](win::HWND window) {
            auto* settings = dynamic_cast<browser::SettingsWindow*>(ui::ControlOf(window));
            ASSERT_NE(settings, nullptr);
            // A disabled main window shows the settings window is modal.
            EXPECT_FALSE(win::IsWindowEnabled(session.Main().Hwnd()));
            script(*settings);
            // Set only after the script returns, so a failed assertion that leaves the lambda
            // early keeps ran false and PumpUntil reports it.
            ran = true;
        });
        session.Ui().ChooseMenu(session.Main().Get<ui::MenuItem>("功能"),
                                session.Main().Get<ui::MenuItem>("设置"));
        ASSERT_TRUE(harness::PumpUntil([&] { return ran; }));
        // Every script must end with the window closing itself, by saving, cancelling or the close
        // box.
        EXPECT_EQ(win::FindWindowExA(nullptr, nullptr, nullptr, "设置"), nullptr);
    }

    std::string Stored(const char* key) {
        return profile::ReadString(settingsPath, "偏好设置", key);
    }

    ProgramSession session;
    std::string settingsPath;
};

TEST_F(SettingsWindowTest, OpensWithThePreferencesAndCancelKeepsThem) {
    WithSettingsWindow([&](browser::SettingsWindow& settings) {
        // 组合框1 reflects the absent category key, 组合框2 the stored language and 组合框3 the stored
        // source.
        EXPECT_EQ(settings.组合框1.Selected(), 0);
        EXPECT_EQ(settings.组合框2.Selected(), 1);
        EXPECT_EQ(settings.组合框3.Selected(), 1);
        session.Ui().ChooseItem(settings.组合框1, 1);
        session.Ui().ChooseItem(settings.组合框3, 2);
        session.Ui().Click(settings.按钮3);
    });
    EXPECT_TRUE(session.Ui().Boxes().empty());
    // Cancelling after changes writes nothing: the absent key still reads back as empty.
    EXPECT_EQ(Stored("分类"), "");
    EXPECT_EQ(session.State().Settings.PreferredSource, "乐视");
    EXPECT_EQ(session.State().Settings.PreferredCategory, "");
}

TEST_F(SettingsWindowTest, SavingWritesTheThreeKeysButTheMainWindowStays) {
    WithSettingsWindow([&](browser::SettingsWindow& settings) {
        session.Ui().ChooseItem(settings.组合框1, 1);
        session.Ui().ChooseItem(settings.组合框3, 2);
        session.Ui().Click(settings.按钮2);
    });
    EXPECT_EQ(Stored("分类"), "剧场版");
    // The language is written even though it was not touched, so saving writes all three keys from
    // the current selections.
    EXPECT_EQ(Stored("语言"), "日语");
    EXPECT_EQ(Stored("播放源"), "爱奇艺");
    ASSERT_EQ(session.Ui().Boxes().size(), 1u);
    EXPECT_EQ(session.Ui().Boxes()[0].text, "保存成功");
    EXPECT_EQ(session.Ui().Boxes()[0].caption, "提示：");
    EXPECT_EQ(session.State().Settings.PreferredSource, "爱奇艺");
    EXPECT_EQ(session.State().CurrentCategory.Get(), "TV版");
    EXPECT_EQ(session.Main().高级选择夹1.CurrentPage(), 0);
    EXPECT_EQ(session.Main().组合框1.Selected(), 0);
}

TEST_F(SettingsWindowTest, TheCloseBoxAsksAndSavesOnlyOnYes) {
    // No runs first in the same session, because the No branch expects no stored category; had Yes
    // run first, it would already have written 剧场版.
    for (ui::MessageResult answer : {ui::MessageResult::No, ui::MessageResult::Yes}) {
        SCOPED_TRACE(answer == ui::MessageResult::Yes ? "Yes" : "No");
        WithSettingsWindow([&](browser::SettingsWindow& settings) {
            session.Ui().ChooseItem(settings.组合框1, 1);
            // Queued before the close so the question box is answered at once instead of waiting.
            session.Ui().AnswerNextBox(answer);
            win::PostMessageA(settings.Hwnd(), win::WM_CLOSE, 0, 0);
            // Pumps inside the script so the close and its question are handled while the modal
            // loop is still running.
            harness::PumpUntilIdle();
        });
        EXPECT_EQ(session.Ui().Boxes()[0].text, "是否保存设置？");
        EXPECT_EQ(session.Ui().Boxes()[0].caption, "询问：");
        EXPECT_EQ(session.Ui().Boxes()[0].icon, ui::MessageIcon::Question);
        EXPECT_EQ(session.Ui().Boxes()[0].buttons, ui::MessageButtons::YesNo);
        if (answer == ui::MessageResult::No) {
            EXPECT_EQ(session.Ui().Boxes().size(), 1u);
            EXPECT_EQ(Stored("分类"), "");
        } else {
            EXPECT_EQ(session.Ui().Boxes().back().text, "保存成功");
            EXPECT_EQ(Stored("分类"), "剧场版");
            // Only 组合框1 changed, so the Yes save writes back the preselected source.
            EXPECT_EQ(Stored("播放源"), "乐视");
        }
    }
}

TEST_F(SettingsWindowTest, AFailedWriteIsReportedInsteadOfSuccess) {
    // A folder where the settings file should be: no value can be written.
    win::DeleteFileA(settingsPath.c_str());
    ASSERT_TRUE(std::filesystem::create_directory(files::DiskPath(settingsPath)));
    WithSettingsWindow(
        [&](browser::SettingsWindow& settings) { session.Ui().Click(settings.按钮2); });
    ASSERT_EQ(session.Ui().Boxes().size(), 1u);
    EXPECT_NE(session.Ui().Boxes()[0].text, "保存成功");
    // The failure text has to name the settings file.
    EXPECT_NE(session.Ui().Boxes()[0].text.find("Verdel_配置.ini"), std::string::npos);
}

}  // namespace
