#pragma once
// The settings window: what the main window shows at start-up and the
// default video source, saved to the settings file. Nothing in the main
// window changes; the choices apply at the next start (the source: the next
// time the player window picks one).
#include "app/program_state.h"
#include "platform/ui/form.h"

namespace browser {

const ui::FormSpec& SettingsWindowForm();

class SettingsWindow : public ui::Form {
  public:
    explicit SettingsWindow(app::ProgramState& state);

    ui::ComboBox& 组合框1 = Get<ui::ComboBox>("组合框1");
    ui::ComboBox& 组合框2 = Get<ui::ComboBox>("组合框2");
    ui::ComboBox& 组合框3 = Get<ui::ComboBox>("组合框3");
    ui::Button& 按钮2 = Get<ui::Button>("按钮2");
    ui::Button& 按钮3 = Get<ui::Button>("按钮3");

  private:
    void Preselect();
    // Saves the three boxes' choices and tells the user how that went.
    void Save();
    bool AskToSave();

    app::ProgramState& state_;
};

}  // namespace browser
