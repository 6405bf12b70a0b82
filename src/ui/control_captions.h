#pragma once
#include "ui/window_description.h"

namespace ui {

// The text a control starts with (code page 936): the caption of a button or label, the
// content of a text box; nullptr for the timer and the list, which have none.
const char* ControlCaption(ControlName name);

}  // namespace ui
