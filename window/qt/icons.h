// The standard icons of the message boxes, looked up once per program run.
#pragma once

class QWidget;

namespace toolkit::qt {

// Takes a message box just made, before its icon and buttons are set; gives it and its
// parts a style that looks each standard icon (the box's own and its buttons') up in the
// icon theme only the first time any box asks for it. A theme search that finds nothing
// costs thousands of file lookups, which every message box would otherwise pay again.
void cache_standard_icons(QWidget& box);

// Looks the icons of this program's message boxes up for that cache while the window is
// idle, one for each turn of the event loop once it runs: each search that finds nothing
// takes 3 to 9 ms, and the first question box and the first "File Splitted" box waited
// for theirs, 40 and 23 ms more than every later box.
void look_up_box_icons_when_idle();

} // namespace toolkit::qt
