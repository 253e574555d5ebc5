// The standard icons of the message boxes, looked up once per program run.
#pragma once

class QWidget;

namespace toolkit::qt {

// Takes a message box just made, before its icon and buttons are set; gives it and its
// parts a style that looks each standard icon (the box's own and its buttons') up in the
// icon theme only the first time any box asks for it. A theme search that finds nothing
// costs thousands of file lookups, which every message box would otherwise pay again.
void cache_standard_icons(QWidget& box);

} // namespace toolkit::qt
