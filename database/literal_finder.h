// LiteralFinder: whether a folded text occurs anywhere in a stored name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "database/name_folding.h"

// The test of a search whose pattern is "*TEXT*". A search that reads every name of a
// drive asks it a million times, so it is small, inline and branch-poor: a copy held in a
// local lives in registers. The name is folded while it is compared.
class LiteralFinder {
public:
    // The literal is folded and not empty; it must outlive the finder.
    explicit LiteralFinder(std::string_view literal);

    // False when no byte folds to the literal's first or last byte: nothing can match.
    bool possible() const { return possible_; }

    // Whether the literal occurs in the stored name. May read up to `overread` bytes
    // behind the name's end, which the caller keeps readable.
    static constexpr std::size_t overread = 64 + 256;
    [[gnu::always_inline]] bool in(const unsigned char* name, std::size_t length) const {
        const std::size_t starts = length >= k_ ? length - k_ + 1 : 0;  // places to try
#if defined(__SSE2__)
        // Where the literal's first and last byte both fit, the whole literal is compared.
        // The first 32 places are tried whatever the name's length, and for most names
        // that is all: a branch on each name's length would often be mispredicted.
        const std::size_t first = starts < 32 ? starts : 32;
        std::uint64_t fits = (fitting(name) | (std::uint64_t{fitting(name + 16)} << 16)) &
                             ((std::uint64_t{1} << first) - 1);
        if (__builtin_expect(fits == 0 && starts <= 32, 1)) return false;
        for (std::size_t i = 0;;) {
            while (fits) {
                if (equal_folded(name + i + static_cast<unsigned>(__builtin_ctzll(fits))))
                    return true;
                fits &= fits - 1;
            }
            i += i == 0 ? 32 : 16;
            if (i >= starts) return false;
            fits = fitting(name + i);
            if (starts - i < 16) fits &= (std::uint64_t{1} << (starts - i)) - 1;
        }
#else
        for (std::size_t i = 0; i < starts; ++i)
            if (equal_folded(name + i)) return true;
        return false;
#endif
    }

#if defined(__x86_64__)
    // The same, 32 places at a time, for processors with AVX2 (ask has_avx2 first). To be
    // inlined into a loop compiled for AVX2 (the target attribute with flatten).
    [[gnu::target("avx2")]] bool in_avx2(const unsigned char* name, std::size_t length) const {
        const std::size_t starts = length >= k_ ? length - k_ + 1 : 0;
        const std::size_t first = starts < 64 ? starts : 64;
        std::uint64_t fits = fitting32(name) | (std::uint64_t{fitting32(name + 32)} << 32);
        fits &= first == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << first) - 1;
        if (__builtin_expect(fits == 0 && starts <= 64, 1)) return false;
        for (std::size_t i = 0;;) {
            while (fits) {
                if (equal_folded(name + i + static_cast<unsigned>(__builtin_ctzll(fits))))
                    return true;
                fits &= fits - 1;
            }
            i += i == 0 ? 64 : 32;
            if (i >= starts) return false;
            fits = fitting32(name + i);
            if (starts - i < 32) fits &= (std::uint64_t{1} << (starts - i)) - 1;
        }
    }
    static bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#else
    static bool has_avx2() { return false; }
#endif

private:
    bool equal_folded(const unsigned char* raw) const {
        for (std::size_t i = 0; i < k_; ++i)
            if (fold_byte(raw[i]) != literal_[i]) return false;
        return true;
    }
#if defined(__SSE2__)
    // Bit i: the literal's first byte fits at at[i] and its last byte where it would end.
    [[gnu::always_inline]] std::uint32_t fitting(const unsigned char* at) const {
        __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k_ - 1));
        __m128i fit = _mm_and_si128(
            _mm_or_si128(_mm_cmpeq_epi8(head, first0_), _mm_cmpeq_epi8(head, first1_)),
            _mm_or_si128(_mm_cmpeq_epi8(tail, last0_), _mm_cmpeq_epi8(tail, last1_)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(fit));
    }
    // The raw bytes that fold to the literal's first and last byte, in every lane (the
    // same byte twice where only one folds to it).
    __m128i first0_, first1_, last0_, last1_;
#endif
#if defined(__x86_64__)
    [[gnu::target("avx2")]] std::uint32_t fitting32(const unsigned char* at) const {
        const __m256i first0 = _mm256_broadcastsi128_si256(first0_);
        const __m256i first1 = _mm256_broadcastsi128_si256(first1_);
        const __m256i last0 = _mm256_broadcastsi128_si256(last0_);
        const __m256i last1 = _mm256_broadcastsi128_si256(last1_);
        __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + k_ - 1));
        __m256i fit = _mm256_and_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(head, first0), _mm256_cmpeq_epi8(head, first1)),
            _mm256_or_si256(_mm256_cmpeq_epi8(tail, last0), _mm256_cmpeq_epi8(tail, last1)));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(fit));
    }
#endif
    const unsigned char* literal_;
    std::size_t k_;
    bool possible_ = true;
};
