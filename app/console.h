// Where the command line's texts go: the program's standard output and standard error.
#pragma once

#include <string_view>

enum class console_stream { output, error };

// Takes the stream and a text (UTF-8, lines ended by "\n"); writes it whole. On Windows,
// where vodadu.exe starts without a console, it goes to the console of the program that
// started it when there is one, and else into a message box (an error's with its icon).
// A text that cannot be written is dropped: there is nowhere left to report it.
void console_write(console_stream stream, std::string_view text);

// Gives true when standard error is a terminal (on Windows: a console), where a line that
// is rewritten in place can show progress.
bool error_is_terminal();
