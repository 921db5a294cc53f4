// LiteralFinder: where a folded text occurs in stored names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "names/name_folding.h"

// The test of a search whose pattern is "*TEXT*", for one name at a time or for a whole
// file of names at once. Small, inline and branch-poor: a copy held in a local lives in
// registers. The stored bytes are folded while they are compared, each in the name it
// belongs to.
class LiteralFinder {
public:
    // The literal is folded and not empty; it must outlive the finder.
    explicit LiteralFinder(std::string_view literal);

    // False when no byte folds to one of the literal's first, second or last byte in any
    // place: nothing can match.
    bool possible() const { return possible_; }
    std::size_t length() const { return k_; }

    // What each_in may read behind the run of bytes it is given; the caller keeps it readable.
    static constexpr std::size_t overread = 32 + 256;

    // Whether the literal occurs in one stored name: for a search that follows the links,
    // which only a file laid out otherwise than as written needs.
    bool in(const unsigned char* name, std::size_t length) const {
        for (std::size_t at = 0; at + k_ <= length; ++at)
            if (occurs_at(name, length, at)) return true;
        return false;
    }

    // Whether the literal occurs at name[at], the name folded as a whole.
    bool occurs_at(const unsigned char* name, std::size_t length, std::size_t at) const {
        return at + k_ <= length && ::equal_folded(name, length, at, literal_, k_);
    }

    // Calls found(place) for every place in [0, n - k] at which the literal may occur in
    // `bytes`, in increasing order: a look through a long run of bytes at once, before it
    // is known where names begin and end. Every place where it occurs is among them, and
    // each byte of a place may fold to the literal's byte; the caller confirms a place with
    // occurs_at once it knows the name, whose bytes decide how the place folds. May read up
    // to `overread` bytes behind bytes[n - 1], which the caller keeps readable.
    template <class Found>
    void each_in(const unsigned char* bytes, std::size_t n, Found&& found) const {
        if (n < k_) return;
        const std::size_t places = n - k_ + 1;
#if defined(__SSE2__)
        for (std::size_t i = 0; i < places; i += 16) {
            std::uint32_t fits = fitting(bytes + i) & fitting_second(bytes + i);
            if (places - i < 16) fits &= (std::uint32_t{1} << (places - i)) - 1;
            for (; fits; fits &= fits - 1) {
                const std::size_t at = i + static_cast<unsigned>(__builtin_ctz(fits));
                if (may_occur_at(bytes + at)) found(at);
            }
        }
#else
        for (std::size_t at = 0; at < places; ++at)
            if (may_occur_at(bytes + at)) found(at);
#endif
    }

#if defined(__x86_64__)
    // The same for processors with AVX2 (ask has_avx2 first), 32 places at a time, from
    // code compiled for AVX2.
    template <class Found>
    [[gnu::target("avx2")]] void each_in_avx2(const unsigned char* bytes, std::size_t n,
                                              Found&& found) const {
        if (n < k_) return;
        const std::size_t places = n - k_ + 1;
        const __m256i first_bits = _mm256_broadcastsi128_si256(first_bits_);
        const __m256i first = _mm256_broadcastsi128_si256(first_);
        const __m256i second_bits = _mm256_broadcastsi128_si256(second_bits_);
        const __m256i second = _mm256_broadcastsi128_si256(second_);
        const __m256i last_bits = _mm256_broadcastsi128_si256(last_bits_);
        const __m256i last = _mm256_broadcastsi128_si256(last_);
        for (std::size_t i = 0; i < places; i += 32) {
            const unsigned char* at = bytes + i;
            __m256i fits_all = _mm256_and_si256(
                _mm256_and_si256(fitting_avx2(at, first_bits, first),
                                 fitting_avx2(at + second_at_, second_bits, second)),
                fitting_avx2(at + k_ - 1, last_bits, last));
            std::uint32_t fits = static_cast<std::uint32_t>(_mm256_movemask_epi8(fits_all));
            if (__builtin_expect(fits == 0, 1)) continue;
            if (places - i < 32) fits &= (std::uint32_t{1} << (places - i)) - 1;
            for (; fits; fits &= fits - 1) {
                const std::size_t place = i + static_cast<unsigned>(__builtin_ctz(fits));
                if (may_occur_at(bytes + place)) found(place);
            }
        }
    }
    static bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#else
    static bool has_avx2() { return false; }
#endif

private:
    bool may_occur_at(const unsigned char* raw) const {
        for (std::size_t i = 0; i < k_; ++i)
            if (!may_fold_to(raw[i], literal_[i])) return false;
        return true;
    }
#if defined(__SSE2__)
    // Bit i: the literal's first byte fits at at[i] and its last byte where it would end.
    [[gnu::always_inline]] std::uint32_t fitting(const unsigned char* at) const {
        __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k_ - 1));
        __m128i fit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, first_bits_), first_),
                                    _mm_cmpeq_epi8(_mm_or_si128(tail, last_bits_), last_));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(fit));
    }
    // The same test of the literal's second byte (of its only byte for a literal of one).
    [[gnu::always_inline]] std::uint32_t fitting_second(const unsigned char* at) const {
        __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + second_at_));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(raw, second_bits_), second_)));
    }
    // A byte b may fold to the literal's first byte when (b | first_bits_) == first_: the
    // bits in which the (at most two) bytes folding to it differ are set on both sides.
    // For a letter that is the one case bit, and the test is exact; for an umlaut it lets
    // a few more bytes through, which the test of the whole literal then turns down.
    // The same for the second and the last byte; in every lane.
    __m128i first_bits_, first_, second_bits_, second_, last_bits_, last_;
#endif
#if defined(__x86_64__)
    // Bytes 0xFF where the 32 bytes at `at` may fold to the one that `bits` and `byte` describe.
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i
    fitting_avx2(const unsigned char* at, __m256i bits, __m256i byte) {
        __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        return _mm256_cmpeq_epi8(_mm256_or_si256(raw, bits), byte);
    }
#endif
    const unsigned char* literal_;
    std::size_t k_;
    std::size_t second_at_;  // 1, or 0 for a literal of one byte
    bool possible_ = true;
};
