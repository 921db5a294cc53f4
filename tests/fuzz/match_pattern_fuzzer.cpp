// The wildcard matcher against a table-filling reference: the input is a pattern, a zero
// byte and a text.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "names/match_pattern.h"

namespace {

// reach[i][j]: the first i pattern bytes match the first j text bytes.
bool reference(std::string_view p, std::string_view t) {
    std::vector<std::vector<char>> reach(p.size() + 1, std::vector<char>(t.size() + 1, 0));
    reach[0][0] = 1;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        for (std::size_t j = 0; j <= t.size(); ++j) {
            if (p[i - 1] == '*')
                reach[i][j] = reach[i - 1][j] || (j > 0 && reach[i][j - 1]);
            else if (j > 0 && (p[i - 1] == '?' || p[i - 1] == t[j - 1]))
                reach[i][j] = reach[i - 1][j - 1];
        }
    }
    return reach[p.size()][t.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    if (split == std::string_view::npos) split = size / 2;
    std::string_view pattern = input.substr(0, split);
    std::string_view text = input.substr(std::min(size, split + 1));
    if (pattern.size() > 300 || text.size() > 300) return 0;
    if (match_pattern(pattern, text) != reference(pattern, text)) std::abort();
    return 0;
}
