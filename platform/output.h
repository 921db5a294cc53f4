// Standard output and standard error for the system's code-page-850 texts.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Buffered; flushed by end_process and flush_stdout. Pipes and files get the bytes
// unchanged; a UTF-8 terminal shows code-page-850 bytes as their characters.
void write_stdout(std::string_view bytes);
void flush_stdout();
// Unbuffered.
void write_stderr(std::string_view bytes);

// The UTF-8 text a terminal shows for these bytes: valid UTF-8 sequences pass
// unchanged, every other byte becomes its code-page-850 character.
std::string cp850_for_display(std::string_view bytes);
// The UTF-8 form of one code-page-850 byte.
std::string_view cp850_glyph(unsigned char byte);
// Length of the valid UTF-8 sequence at the start of text, or 0 where there is none.
std::size_t utf8_sequence_length(std::string_view text);

}  // namespace platform
