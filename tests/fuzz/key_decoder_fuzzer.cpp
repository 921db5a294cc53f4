// Fuzz target for the terminal key decoder: any byte stream, cut into reads of any
// size, some of them arriving after the escape wait, decodes without a crash, yields
// only codes get_key can return, and never keeps more than one sequence waiting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "selectwin/screen/terminal_key_decoder.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void decode(std::string& pending, std::chrono::milliseconds waited) {
    const DecodedKeys d = decode_terminal_keys(pending, waited);
    check(d.consumed <= pending.size());
    for (int code : d.keys) check(code >= 1 && code <= 511);
    pending.erase(0, d.consumed);
    if (waited >= escape_wait) check(pending.empty());
    check(pending.size() <= longest_escape_sequence + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte plans the reads: their sizes and which of them come late.
    const unsigned plan = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t total = size - 1;
    std::string pending;
    std::size_t at = 0;
    for (unsigned round = 0; at < total; ++round) {
        std::size_t chunk = 1 + (plan + round * 7) % 8;
        if (chunk > total - at) chunk = total - at;
        pending.append(bytes + at, chunk);
        at += chunk;
        const bool late = (plan >> (round % 8)) & 1;
        decode(pending, late ? escape_wait : std::chrono::milliseconds(0));
    }
    decode(pending, escape_wait);
    return 0;
}
