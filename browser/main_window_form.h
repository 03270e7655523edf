#pragma once
// The main window's form: every control with its parent, place, size and
// initial text, and the menu bar (titles first in each group, then the
// entries of their pop-ups; "-" is a separator).
#include "platform/ui/form.h"

namespace browser {

const ui::FormSpec& MainWindowForm();

}  // namespace browser
