// The prepared matcher of the search: the same answers as folding the name and asking
// match_pattern, for every shape of pattern, on names of every length.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/literal_finder.h"
#include "database/name_matcher.h"
#include "names/match_pattern.h"
#include "names/name_folding.h"

namespace {

// The name as the search hands it over: inside a larger buffer, followed by bytes that
// would match if the matcher looked past the name's end.
class StoredName {
public:
    StoredName(const std::string& name, char behind) : bytes_(name) {
        bytes_.append(NameMatcher::overread + 64, behind);
    }
    const unsigned char* data() const {
        return reinterpret_cast<const unsigned char*>(bytes_.data());
    }

private:
    std::string bytes_;
};

bool expected(std::string pattern, std::string name) {
    fold_name(pattern);
    fold_name(name);
    return match_pattern(pattern, name);
}

bool matcher_says(std::string pattern, const std::string& name, char behind) {
    fold_name(pattern);
    NameMatcher matcher(pattern);
    StoredName stored(name, behind);
    return matcher.matches(stored.data(), name.size());
}

TEST(NameMatcher, EveryShapeOfPattern) {
    const std::string long_name = std::string(40, 'x') + "Needle" + std::string(30, 'y');
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    } cases[] = {
        // Default search: a literal and a star.
        {"te*", "TEMP", true},
        {"te*", "te", true},
        {"te*", "ATEM", false},
        {"te*", "t", false},
        // Exact search: the literal alone.
        {"te", "Te", true},
        {"te", "TEX", false},
        {"", "", true},
        {"", "A", false},
        // Behind stars.
        {"*te", "Texte", true},
        {"*te", "Tee", false},
        {"**te", "te", true},
        // Between stars: anywhere, also at either end, on long names beyond 32 and 64 places.
        {"*needle*", "vrzneedle7", true},
        {"*needle*", "NEEDLE", true},
        {"*needle*", "needl", false},
        {"*needle*", long_name, true},
        {"*needle*", std::string(200, 'n') + "needle", true},
        {"*needle*", std::string(250, 'n'), false},
        {"*e*", "E", true},
        {"*e*", "", false},
        {"*", "", true},
        {"**", "anything", true},
        // Folding: a..z and the three umlauts, no other accented letter.
        {"*\x81*",
         "gr\x9A"
         "n",
         true},
        {"*\x9A*", "gr\x81n", true},
        {"\x84*",
         "\x8E"
         "rger",
         true},
        {"*\x82*", "caf\x90", false},
        {"*\x90*", "caf\x90", true},
        // A literal longer than 32 bytes, and one of a single byte.
        {"*" + std::string(40, 'a') + "*", "b" + std::string(40, 'A'), true},
        {"*" + std::string(40, 'a') + "*", std::string(39, 'a'), false},
        {"*q*", "Q", true},
        // Anything else goes the general way.
        {"?*", "", false},
        {"?*", "x", true},
        {"a?c", "ABC", true},
        {"*a*c*", "xaxxcx", true},
    };
    for (const auto& c : cases) {
        for (char behind : {'\0', 'e', 'E', 'n', c.name.empty() ? 'x' : c.name.back()}) {
            EXPECT_EQ(matcher_says(c.pattern, c.name, behind), c.matches)
                << c.pattern << " / " << c.name << " / behind " << int(behind);
        }
        EXPECT_EQ(expected(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(NameMatcher, AgreesWithFoldingAndMatchPatternOnRandomInput) {
    std::mt19937 random(1995);
    const std::string alphabet = "aAbBnNeE*?\x81\x9A\x82\x90.-_0";
    auto pick = [&](std::size_t length, const std::string& from) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += from[random() % from.size()];
        return s;
    };
    const std::string cp850 = "aAbBnNeE\x81\x9A\x82\x90\x80\x9B.-_0";
    // UTF-8 lead bytes and the continuation bytes of ü ä ö and their capitals beside them.
    const std::string utf8 = "aAnN\xC3\xC3\xE2\xF0\xBC\x9C\xA4\x84\xB6\x96\x81\x94\x8E\x80";
    for (int round = 0; round < 40000; ++round) {
        const std::string& letters = round % 2 ? utf8 : cp850;
        std::string literal = pick(1 + random() % 6, letters);
        std::string pattern;
        switch (random() % 5) {
        case 0:
            pattern = "*" + literal + "*";
            break;
        case 1:
            pattern = literal + "*";
            break;
        case 2:
            pattern = "*" + literal;
            break;
        case 3:
            pattern = literal;
            break;
        default:
            pattern = pick(random() % 7, alphabet);
            break;
        }
        std::size_t length = random() % 4 == 0 ? random() % 256 : random() % 24;
        std::string name = pick(length, letters);
        char behind = letters[random() % letters.size()];
        ASSERT_EQ(matcher_says(pattern, name, behind), expected(pattern, name))
            << pattern << " / " << name;
    }
}

// Every place where the folded literal occurs in the bytes, the slow way.
std::vector<std::size_t> places_of(const std::string& literal, std::string bytes) {
    fold_name(bytes);
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at + literal.size() <= bytes.size(); ++at)
        if (bytes.compare(at, literal.size(), literal) == 0) places.push_back(at);
    return places;
}

TEST(LiteralFinder, EveryPlaceInALongRunOfBytesAndNothingBehindIt) {
    std::mt19937 random(850);
    // Umlauts and the bytes next to them, which a quick look may take for them.
    const std::string cp850("nNeEdDlL\x81\x9A\x80\x93\x9Bx\0", 15);
    // UTF-8: a place's fold depends on the bytes around it.
    const std::string utf8("nNeE\xC3\xC3\xE2\xBC\x9C\xA4\x84\x81\x94\x8E\x80x\0", 17);
    for (int round = 0; round < 8000; ++round) {
        const std::string& letters = round % 2 ? utf8 : cp850;
        std::string literal;
        for (std::size_t i = 1 + random() % (random() % 2 ? 3 : 40); i > 0; --i)
            literal += letters[random() % (random() % 2 ? 4 : letters.size())];
        fold_name(literal);
        LiteralFinder finder(literal);
        std::string bytes;
        for (std::size_t i = random() % 700; i > 0; --i)
            bytes += letters[random() % letters.size()];
        for (int copies = random() % 4; copies > 0 && bytes.size() >= literal.size(); --copies)
            bytes.replace(random() % (bytes.size() - literal.size() + 1), literal.size(), literal);
        // Behind the run: the literal again, which must not be found.
        StoredName stored(bytes + literal + literal, 'n');
        std::vector<std::size_t> found;
        // The places the look offers, confirmed in the run of bytes read as one name.
        auto confirmed = [&] {
            std::vector<std::size_t> places;
            for (std::size_t at : found)
                if (finder.occurs_at(stored.data(), bytes.size(), at)) places.push_back(at);
            return places;
        };
        finder.each_in(stored.data(), bytes.size(), [&](std::size_t at) { found.push_back(at); });
        ASSERT_EQ(confirmed(), places_of(literal, bytes)) << literal << " / " << bytes;
#if defined(__x86_64__)
        if (LiteralFinder::has_avx2()) {
            found.clear();
            finder.each_in_avx2(stored.data(), bytes.size(),
                                [&](std::size_t at) { found.push_back(at); });
            ASSERT_EQ(confirmed(), places_of(literal, bytes)) << literal << " / " << bytes;
        }
#endif
    }
}

}  // namespace
