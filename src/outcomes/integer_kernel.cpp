#include "outcomes/integer_kernel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#define HOT inline __attribute__((always_inline))
#define TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#define TARGET_AVX2 __attribute__((target("avx2")))

// By value, so that the vectorizer sees two values and no reference into either array.
template <typename T>
HOT T smaller(T a, T b) { return b < a ? b : a; }
template <typename T>
HOT T larger(T a, T b) { return a < b ? b : a; }

// How the places of one outcome are counted: in vector registers each distance below the top
// that some players have is counted once, the portable form looks the places up in a histogram.
enum class Places { byDistance, byHistogram };

// --- One outcome ----------------------------------------------------------------------------------

// One outcome's units into the walk's figures: the most each player reaches and the ranking
// values. Leaves 1 in firsts for each player first in it and gives how many are; gives the top
// ranking value, and the lowest among the listed players in bottom.
template <int lanes>
HOT std::uint16_t rankOutcome(IntegerWalk& w, const std::uint16_t* __restrict units, std::uint16_t* __restrict ranking,
                              std::uint16_t* __restrict firsts, int& howMany, std::uint16_t& bottom) {
    std::uint16_t top = 0, low = 0xffff;
    std::uint16_t* __restrict most = w.mostUnits.lane;
    const std::uint16_t* __restrict guess = w.guess.lane;
    const std::uint16_t* __restrict listed = w.listed.lane;
    for (int p = 0; p < lanes; ++p) {
        most[p] = larger(most[p], units[p]);
        // A player without a tie-breaker guess ranks as 0, as the program ranks.
        ranking[p] = units[p] & guess[p];
        top = larger(top, ranking[p]);
        low = smaller(low, static_cast<std::uint16_t>(ranking[p] | ~listed[p]));
    }
    std::uint16_t first = 0;
    for (int p = 0; p < lanes; ++p) {
        firsts[p] = (ranking[p] == top) & listed[p];
        first = static_cast<std::uint16_t>(first + firsts[p]);
    }
    howMany = first;
    bottom = low;
    return top;
}

// The wins of one outcome, alone when only one player is first.
template <int lanes>
HOT void addWins(IntegerWalk& w, const std::uint16_t* __restrict firsts, int howMany) {
    std::uint16_t* __restrict wins = w.wins.lane;
    for (int p = 0; p < lanes; ++p) wins[p] = static_cast<std::uint16_t>(wins[p] + firsts[p]);
    std::uint16_t* __restrict alone = w.winsAlone.lane;
    if (howMany == 1)
        for (int p = 0; p < lanes; ++p) alone[p] = static_cast<std::uint16_t>(alone[p] + firsts[p]);
}

// A place is one more than the players with a greater ranking value.
template <Places how, int lanes>
HOT void placesOfOutcome(const IntegerWalk& w, const std::uint16_t* __restrict ranking, std::uint16_t top,
                         std::uint16_t bottom, std::uint8_t* __restrict place) {
    const int players = w.players;
    if (how != Places::byHistogram && top - bottom < 255) {
        // Distances below the top as bytes, shifted so that a signed compare orders them.
        alignas(64) std::int8_t distance[lanes], ahead[lanes];
        for (int p = 0; p < lanes; ++p) {
            int below = smaller(top - ranking[p], 255);
            distance[p] = static_cast<std::int8_t>(below - 128);
            ahead[p] = 0;
        }
        // Each distance that some players have puts them ahead of every player further down.
        // Four counts per distance, so that players at one distance do not wait on one another.
        const int spread = players > 0 ? top - bottom : 0;
        int counts[4][256];
        for (auto& count : counts) std::fill(count, count + spread + 1, 0);
        int p = 0;
        for (; p + 4 <= players; p += 4)
            for (int lane = 0; lane < 4; ++lane) ++counts[lane][top - ranking[p + lane]];
        for (; p < players; ++p) ++counts[0][top - ranking[p]];
        for (int d = 0; d < spread; ++d) {
            const int there = counts[0][d] + counts[1][d] + counts[2][d] + counts[3][d];
            if (there == 0) continue;
            const std::int8_t at = static_cast<std::int8_t>(d - 128), added = static_cast<std::int8_t>(there);
            for (int q = 0; q < lanes; ++q) ahead[q] = static_cast<std::int8_t>(ahead[q] + (distance[q] > at ? added : 0));
        }
        for (int q = 0; q < lanes; ++q) place[q] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ahead[q]) + 1);
    } else if (how == Places::byHistogram && top - bottom < 1024) {
        int count[1025];
        std::fill(count, count + std::max(top - bottom + 2, 1), 0);
        for (int p = 0; p < players; ++p) ++count[top - ranking[p] + 1];
        for (int d = 1; d <= top - bottom + 1; ++d) count[d] += count[d - 1];
        for (int p = 0; p < players; ++p) place[p] = static_cast<std::uint8_t>(count[top - ranking[p]] + 1);
    } else {
        alignas(64) std::uint16_t ahead[lanes] = {};
        for (int q = 0; q < players; ++q) {
            const std::uint16_t other = ranking[q];
            for (int p = 0; p < lanes; ++p) ahead[p] = static_cast<std::uint16_t>(ahead[p] + (ranking[p] < other));
        }
        for (int p = 0; p < lanes; ++p) place[p] = static_cast<std::uint8_t>(ahead[p] + 1);
    }
}

// One outcome's places into each lane's best and worst place.
HOT void keepBestAndWorst(std::uint8_t* __restrict best, std::uint8_t* __restrict worst, const std::uint8_t* __restrict place,
                          int lanes) {
    for (int p = 0; p < lanes; ++p) {
        best[p] = smaller(best[p], place[p]);
        worst[p] = larger(worst[p], place[p]);
    }
}

// In the money: fewer players ahead than places that pay. Only a player placed on a paid place
// can be; once the answer is in, players of the same ranking value with a closer guess are ahead
// too.
template <int lanes>
HOT void noteTheMoney(IntegerWalk& w, const std::uint16_t* __restrict ranking, const std::uint8_t* __restrict place) {
    if (w.paidPlaces == 0) return;
    const int players = w.players;
    if (!w.byGuess) {
        for (int p = 0; p < lanes; ++p)
            w.inTheMoney.lane[p] = static_cast<std::uint16_t>(w.inTheMoney.lane[p] + (place[p] <= w.paidPlaces));
        return;
    }
    for (int p = 0; p < players; ++p) {
        if (place[p] > w.paidPlaces) continue;
        int ahead = place[p] - 1;
        for (int q = 0; q < players; ++q) ahead += ranking[q] == ranking[p] && w.guessClass[q] < w.guessClass[p];
        w.inTheMoney.lane[p] = static_cast<std::uint16_t>(w.inTheMoney.lane[p] + (ahead < w.paidPlaces));
    }
}

// One outcome: the players' units are before + added. Leaves in firsts 1 for each player first
// in it.
template <class Build, int lanes>
HOT void countOutcome(IntegerWalk& w, const Row& before, const Row& added, std::uint16_t* firsts) {
    alignas(64) std::uint16_t units[lanes], ranking[lanes];
    for (int p = 0; p < lanes; ++p) units[p] = static_cast<std::uint16_t>(before.lane[p] + added.lane[p]);
    std::uint16_t bottom;
    int howMany;
    const std::uint16_t top = rankOutcome<lanes>(w, units, ranking, firsts, howMany, bottom);
    addWins<lanes>(w, firsts, howMany);
    alignas(64) std::uint8_t place[maxPlayers];
    placesOfOutcome<Build::places, lanes>(w, ranking, top, bottom, place);
    keepBestAndWorst(w.bestPlace, w.worstPlace, place, lanes);
    noteTheMoney<lanes>(w, ranking, place);
}

// --- Eight outcomes at once -----------------------------------------------------------------------
// The last three open games, when none of them feeds another, have the same candidates in all
// eight ways they can go. Each player stands to them in one of at most 64 ways (per game: whether
// the pick scores when candidate A wins, when B wins), and all players who stand alike gain alike
// in each of the eight outcomes. So the players are counted once per block, by how they stand and
// by their distance below the block's top before the three games; each outcome's count of players
// by distance is those counts moved by what each way of standing gains in it, and the places are
// a running sum of that count.

// The distances are counted in bytes up to this far below the block's top; a block whose players
// spread wider takes its outcomes one by one.
constexpr int blockSpread = 127;

// The counts of the players by how they stand and by distance, and which ways of standing some
// player has; emptied again by each block that uses them.
struct StandingCounts {
    alignas(64) std::uint8_t count[64][256];
    std::uint64_t present = 0;
};
// What each way of standing gains in each of the eight outcomes, in units.
using WayGains = std::uint8_t[64][8];

// The place at each distance, 1 + the players at a smaller one, looked up for every lane: y holds
// each lane's distance in each of the eight outcomes (at most spread); counts, the players at
// each distance, as a build sums them up. Each build also keeps the lanes' best and worst places.
struct BlockPlaces {
    alignas(64) std::uint8_t counts[8][128];
    alignas(64) std::uint8_t y[8][maxPlayers];
    alignas(64) std::uint8_t place[8][maxPlayers];
};

// What a block's places are worked out from, kept over the walk: the counts are emptied again
// after each block, only where some player was counted.
struct BlockCounts {
    StandingCounts standing;
    WayGains gain;
    BlockPlaces places;
};

// The count at a distance in an outcome: of each way, the count at that distance plus its gain.
template <int bins>
HOT void sumTheWays(const StandingCounts& standing, const WayGains& gain, BlockPlaces& b) {
    std::memset(b.counts, 0, sizeof b.counts);
    for (std::uint64_t ways = standing.present; ways != 0; ways &= ways - 1) {
        const int stand = std::countr_zero(ways);
        const std::uint8_t* __restrict count = standing.count[stand];
        for (int l = 0; l < 8; ++l) {
            std::uint8_t* __restrict sum = b.counts[l];
            const std::uint8_t* __restrict moved = count + gain[stand][l];
            for (int d = 0; d < bins; ++d) sum[d] = static_cast<std::uint8_t>(sum[d] + moved[d]);
        }
    }
}

HOT void blockPlacesByLoop(const StandingCounts& standing, const WayGains& gain, int spread, BlockPlaces& b, int lanes,
                           std::uint8_t* best, std::uint8_t* worst) {
    if (spread < 64) sumTheWays<64>(standing, gain, b);
    else sumTheWays<128>(standing, gain, b);
    for (int l = 0; l < 8; ++l) {
        std::uint8_t table[128];
        std::uint8_t run = 1;
        for (int d = 0; d <= spread; ++d) {
            table[d] = run;
            run = static_cast<std::uint8_t>(run + b.counts[l][d]);
        }
        for (int p = 0; p < lanes; ++p) b.place[l][p] = table[b.y[l][p]];
        keepBestAndWorst(best, worst, b.place[l], lanes);
    }
}

#if defined(__x86_64__)
// Every byte's running sum over the 64 bytes of x, itself included.
TARGET_AVX512 inline __m512i runningSum64(__m512i x) {
    // Within each 16 bytes, then each 16 bytes' total added to the 16 bytes after it, and on.
    x = _mm512_add_epi8(x, _mm512_bslli_epi128(x, 1));
    x = _mm512_add_epi8(x, _mm512_bslli_epi128(x, 2));
    x = _mm512_add_epi8(x, _mm512_bslli_epi128(x, 4));
    x = _mm512_add_epi8(x, _mm512_bslli_epi128(x, 8));
    const __m512i totals = _mm512_shuffle_epi8(x, _mm512_set1_epi8(15));   // each 16 bytes' total
    const __m512i upToOne = _mm512_add_epi8(totals, _mm512_maskz_shuffle_i64x2(0xfc, totals, totals, 0x90));
    const __m512i upToAll = _mm512_add_epi8(upToOne, _mm512_maskz_shuffle_i64x2(0xf0, upToOne, upToOne, 0x40));
    return _mm512_add_epi8(x, _mm512_maskz_shuffle_i64x2(0xfc, upToAll, upToAll, 0x90));
}

// A byte permute of every byte: the zeroing form, since GCC 12 warns of the plain form's
// undefined start value inside its own header.
TARGET_AVX512 inline __m512i permuteBytes(__m512i index, __m512i table) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

// The counts of the eight outcomes summed up in registers, the place tables there too (64
// entries, or 128 when the distances reach 64), each lane's place one byte permute per 64.
template <bool wide>
TARGET_AVX512 inline void blockPlacesInRegisters(const StandingCounts& standing, const WayGains& gain, BlockPlaces& b,
                                                 int lanes, std::uint8_t* best, std::uint8_t* worst) {
    __m512i low[8], high[8];
#pragma GCC unroll 8
    for (int l = 0; l < 8; ++l) low[l] = high[l] = _mm512_setzero_si512();
    for (std::uint64_t ways = standing.present; ways != 0; ways &= ways - 1) {
        const int stand = std::countr_zero(ways);
        const std::uint8_t* count = standing.count[stand];
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l) {
            const std::uint8_t* moved = count + gain[stand][l];
            low[l] = _mm512_add_epi8(low[l], _mm512_loadu_si512(moved));
            if (wide) high[l] = _mm512_add_epi8(high[l], _mm512_loadu_si512(moved + 64));
        }
    }
    // The tables replace the counts they come from.
    const __m512i one = _mm512_set1_epi8(1);
#pragma GCC unroll 8
    for (int l = 0; l < 8; ++l) {
        const __m512i lowSums = runningSum64(low[l]);
        const __m512i lowTable = _mm512_add_epi8(_mm512_sub_epi8(lowSums, low[l]), one);
        if (wide) {
            const __m512i below = permuteBytes(_mm512_set1_epi8(63), lowSums);
            const __m512i highSums = _mm512_add_epi8(runningSum64(high[l]), below);
            high[l] = _mm512_add_epi8(_mm512_sub_epi8(highSums, high[l]), one);
        }
        low[l] = lowTable;
    }
    for (int p = 0; p < lanes; p += 64) {
        __m512i bestOf = _mm512_load_si512(best + p), worstOf = _mm512_load_si512(worst + p);
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l) {
            const __m512i y = _mm512_load_si512(b.y[l] + p);
            const __m512i place = wide ? _mm512_permutex2var_epi8(low[l], y, high[l]) : permuteBytes(y, low[l]);
            _mm512_store_si512(b.place[l] + p, place);
            bestOf = _mm512_min_epu8(bestOf, place);
            worstOf = _mm512_max_epu8(worstOf, place);
        }
        _mm512_store_si512(best + p, bestOf);
        _mm512_store_si512(worst + p, worstOf);
    }
}

TARGET_AVX512 void blockPlacesAvx512(const StandingCounts& standing, const WayGains& gain, int spread, BlockPlaces& b,
                                     int lanes, std::uint8_t* best, std::uint8_t* worst) {
    if (spread < 64) blockPlacesInRegisters<false>(standing, gain, b, lanes, best, worst);
    else blockPlacesInRegisters<true>(standing, gain, b, lanes, best, worst);
}

// The place tables as sixteen-entry byte shuffles, a lane's entry chosen by its distance's
// upper four bits.
TARGET_AVX2 void blockPlacesAvx2(const StandingCounts& standing, const WayGains& gain, int spread, BlockPlaces& b,
                                  int lanes, std::uint8_t* best, std::uint8_t* worst) {
    if (spread < 64) sumTheWays<64>(standing, gain, b);
    else sumTheWays<128>(standing, gain, b);
    const int tables = spread / 16 + 1;
    const __m256i fifteen = _mm256_set1_epi8(15), one = _mm256_set1_epi8(1);
    for (int l = 0; l < 8; ++l) {
        __m256i table[8];
        __m256i carry = _mm256_setzero_si256();
        for (int k = 0; 2 * k < tables; ++k) {
            const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(b.counts[l] + 32 * k));
            __m256i sum = _mm256_add_epi8(x, _mm256_slli_si256(x, 1));
            sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 2));
            sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 4));
            sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 8));
            // The first 16 bytes' total onto the second 16, then what came before this 32.
            sum = _mm256_add_epi8(sum, _mm256_shuffle_epi8(_mm256_permute2x128_si256(sum, sum, 0x08), fifteen));
            sum = _mm256_add_epi8(sum, carry);
            const __m256i placeAt = _mm256_add_epi8(_mm256_sub_epi8(sum, x), one);
            table[2 * k] = _mm256_permute2x128_si256(placeAt, placeAt, 0x00);
            table[2 * k + 1] = _mm256_permute2x128_si256(placeAt, placeAt, 0x11);
            const __m256i last = _mm256_shuffle_epi8(sum, fifteen);
            carry = _mm256_permute2x128_si256(last, last, 0x11);
        }
        for (int p = 0; p < lanes; p += 32) {
            const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(b.y[l] + p));
            const __m256i entry = _mm256_and_si256(y, fifteen);
            const __m256i which = _mm256_and_si256(_mm256_srli_epi16(y, 4), fifteen);
            __m256i place = _mm256_setzero_si256();
            for (int j = 0; j < tables; ++j) {
                const __m256i mine = _mm256_cmpeq_epi8(which, _mm256_set1_epi8(static_cast<char>(j)));
                place = _mm256_blendv_epi8(place, _mm256_shuffle_epi8(table[j], entry), mine);
            }
            _mm256_store_si256(reinterpret_cast<__m256i*>(b.place[l] + p), place);
        }
        keepBestAndWorst(best, worst, b.place[l], lanes);
    }
}
#endif

// Each player into the count of its way and distance (standsAt); gives the ways some player has.
// Apart from the walk, so that no byte stored here makes the walk read its figures again.
__attribute__((noinline)) std::uint64_t countThePlayers(std::uint8_t* __restrict counts,
                                                       const std::uint16_t* __restrict standsAt, int players) {
    std::uint8_t seen[64] = {};
    for (int p = 0; p < players; ++p) {
        ++counts[standsAt[p]];
        seen[standsAt[p] >> 8] = 1;
    }
    std::uint64_t present = 0;
    for (int way = 0; way < 64; ++way) present |= std::uint64_t{seen[way]} << way;
    return present;
}

// The three block games' candidates A and B as team numbers, and the eight outcomes counted.
template <class Build, int lanes>
HOT void countBlock(IntegerWalk& w, BlockCounts& block, const Row& before, const int (&a)[3], const int (&b)[3]) {
    const int first = static_cast<int>(w.undecidedGames.size()) - 3;
    const std::uint16_t* ifA[3];
    const std::uint16_t* ifB[3];
    for (int j = 0; j < 3; ++j) {
        ifA[j] = w.unitsOf(first + j, a[j]).lane;
        ifB[j] = w.unitsOf(first + j, b[j]).lane;
    }
    // Outcome l takes B in the j-th game where bit 2 - j of l is set: the first game turns slowest.
    alignas(64) std::uint16_t units[8][lanes], ranking[8][lanes], firsts[8][lanes];
    for (int p = 0; p < lanes; ++p) {
        units[0][p] = static_cast<std::uint16_t>(before.lane[p] + ifA[0][p]);
        units[4][p] = static_cast<std::uint16_t>(before.lane[p] + ifB[0][p]);
    }
    for (int l : {0, 4})
        for (int p = 0; p < lanes; ++p) {
            units[l + 2][p] = static_cast<std::uint16_t>(units[l][p] + ifB[1][p]);
            units[l][p] = static_cast<std::uint16_t>(units[l][p] + ifA[1][p]);
        }
    for (int l : {0, 2, 4, 6})
        for (int p = 0; p < lanes; ++p) {
            units[l + 1][p] = static_cast<std::uint16_t>(units[l][p] + ifB[2][p]);
            units[l][p] = static_cast<std::uint16_t>(units[l][p] + ifA[2][p]);
        }
    std::uint16_t top[8], bottom[8];
    std::uint16_t alone[8];   // 0xffff for an outcome with one player first
    for (int l = 0; l < 8; ++l) {
        int howMany;
        top[l] = rankOutcome<lanes>(w, units[l], ranking[l], firsts[l], howMany, bottom[l]);
        alone[l] = howMany == 1 ? 0xffff : 0;
    }
    {
        std::uint16_t* __restrict wins = w.wins.lane;
        std::uint16_t* __restrict winsAlone = w.winsAlone.lane;
        for (int p = 0; p < lanes; ++p) {
            std::uint16_t all = 0, byThemselves = 0;
            for (int l = 0; l < 8; ++l) {
                all = static_cast<std::uint16_t>(all + firsts[l][p]);
                byThemselves = static_cast<std::uint16_t>(byThemselves + (firsts[l][p] & alone[l]));
            }
            wins[p] = static_cast<std::uint16_t>(wins[p] + all);
            winsAlone[p] = static_cast<std::uint16_t>(winsAlone[p] + byThemselves);
        }
    }

    if (w.withWhatIf) {
        // The wins under each result of the three games: the four outcomes with it, summed in
        // pairs that serve two results each.
        alignas(64) std::uint16_t winsWith[3][2][lanes];
        for (int p = 0; p < lanes; ++p) {
            const int f01 = firsts[0][p] + firsts[1][p], f23 = firsts[2][p] + firsts[3][p];
            const int f45 = firsts[4][p] + firsts[5][p], f67 = firsts[6][p] + firsts[7][p];
            const int even = firsts[0][p] + firsts[2][p] + firsts[4][p] + firsts[6][p];
            winsWith[0][0][p] = static_cast<std::uint16_t>(f01 + f23);
            winsWith[0][1][p] = static_cast<std::uint16_t>(f45 + f67);
            winsWith[1][0][p] = static_cast<std::uint16_t>(f01 + f45);
            winsWith[1][1][p] = static_cast<std::uint16_t>(f23 + f67);
            winsWith[2][0][p] = static_cast<std::uint16_t>(even);
            winsWith[2][1][p] = static_cast<std::uint16_t>(f01 + f23 + f45 + f67 - even);
        }
        for (int j = 0; j < 3; ++j)
            for (int side = 0; side < 2; ++side) {
                const std::size_t r = w.resultOf(first + j, side ? b[j] : a[j]);
                w.outcomesWith[r] += 4;
                std::uint16_t* __restrict counts = w.winsWith[r].lane;
                for (int p = 0; p < lanes; ++p) counts[p] = static_cast<std::uint16_t>(counts[p] + winsWith[j][side][p]);
            }
    }

    // Each player's distance below the block's top before the three games, and how the player
    // stands to them: bit 2j if the pick of the j-th scores when A wins it, bit 2j + 1 when B does.
    const std::uint16_t blockTop = *std::max_element(top, top + 8);
    // Both as one index into the counts: the way times 256 plus the distance.
    alignas(64) std::uint16_t standsAt[lanes];
    std::uint16_t spread = 0;
    for (int p = 0; p < lanes; ++p) {
        const std::uint16_t guess = w.guess.lane[p];
        const std::uint16_t distance = static_cast<std::uint16_t>(blockTop - (before.lane[p] & guess));
        spread = larger(spread, static_cast<std::uint16_t>(distance & w.listed.lane[p]));
        const int way = ((ifA[0][p] & guess) != 0) | ((ifB[0][p] & guess) != 0) << 1 | ((ifA[1][p] & guess) != 0) << 2 |
                        ((ifB[1][p] & guess) != 0) << 3 | ((ifA[2][p] & guess) != 0) << 4 | ((ifB[2][p] & guess) != 0) << 5;
        standsAt[p] = static_cast<std::uint16_t>(way << 8 | (distance & 0xff));
    }
    if (spread > blockSpread) {
        alignas(64) std::uint8_t place[maxPlayers];
        for (int l = 0; l < 8; ++l) {
            placesOfOutcome<Build::places, lanes>(w, ranking[l], top[l], bottom[l], place);
            keepBestAndWorst(w.bestPlace, w.worstPlace, place, lanes);
            noteTheMoney<lanes>(w, ranking[l], place);
        }
        return;
    }
    const std::uint64_t present = countThePlayers(block.standing.count[0], standsAt, w.players);
    block.standing.present = present;
    // What each way of standing gains in each outcome: per game, the units of its result where
    // the way scores on it, a byte per outcome, the eight bytes added as one word. A way some
    // player stands in never gains more than that player's distance below the top, so neither its
    // gains nor any part of them overflow a byte.
    std::uint64_t partOf[3][4];
    for (int j = 0; j < 3; ++j)
        for (int scores = 0; scores < 4; ++scores) {
            std::uint8_t bytes[8];
            for (int l = 0; l < 8; ++l)
                bytes[l] = (scores >> ((l >> (2 - j)) & 1)) & 1 ? static_cast<std::uint8_t>(w.unitsOfUndecided[first + j]) : 0;
            std::memcpy(&partOf[j][scores], bytes, 8);
        }
    for (std::uint64_t ways = present; ways != 0; ways &= ways - 1) {
        const int stand = std::countr_zero(ways);
        const std::uint64_t gains = partOf[0][stand & 3] + partOf[1][(stand >> 2) & 3] + partOf[2][(stand >> 4) & 3];
        std::memcpy(block.gain[stand], &gains, 8);
    }
    for (int l = 0; l < 8; ++l)
        for (int p = 0; p < lanes; ++p)
            block.places.y[l][p] = static_cast<std::uint8_t>(smaller<std::uint16_t>(blockTop - ranking[l][p], spread));
    Build::blockPlaces(block.standing, block.gain, spread, block.places, lanes, w.bestPlace, w.worstPlace);
    for (std::uint64_t ways = present; ways != 0; ways &= ways - 1) std::memset(block.standing.count[std::countr_zero(ways)], 0, 128);
    block.standing.present = 0;
    for (int l = 0; l < 8; ++l) noteTheMoney<lanes>(w, ranking[l], block.places.place[l]);
}

// --- The walk -------------------------------------------------------------------------------------

HOT void addRows(Row& sum, const Row& a, const Row& b, int lanes) {
    for (int p = 0; p < lanes; ++p) sum.lane[p] = static_cast<std::uint16_t>(a.lane[p] + b.lane[p]);
}

// What-if: the outcomes and wins since the depth's result was taken go to that result.
template <int lanes>
HOT void closeResult(IntegerWalk& w, int i) {
    const int undecided = static_cast<int>(w.undecidedGames.size());
    const std::size_t r = w.resultOf(i);
    w.outcomesWith[r] += 1 << (undecided - 1 - i);
    Row& counts = w.winsWith[r];
    const Row& taken = w.winsWhenTaken[i];
    for (int p = 0; p < lanes; ++p)
        counts.lane[p] = static_cast<std::uint16_t>(counts.lane[p] + w.wins.lane[p] - taken.lane[p]);
}

// Every outcome of the undecided games, as an odometer over their results in bracket order
// (the first game turns slowest), the last games' outcomes together (the last three's eight in a
// block where none feeds another, else the last one's two). After each turn only the games from
// the one that turned are gone through again.
template <class Build, int lanes>
HOT void walkOutcomes(IntegerWalk& w) {
    static const Row none{};
    const int undecided = static_cast<int>(w.undecidedGames.size());
    std::fill(std::begin(w.bestPlace), std::end(w.bestPlace), std::uint8_t{255});
    std::fill(std::begin(w.worstPlace), std::end(w.worstPlace), std::uint8_t{0});
    alignas(64) std::uint16_t firsts[lanes];
    if (undecided == 0) {
        countOutcome<Build, lanes>(w, w.level[0], none, firsts);
        return;
    }
    const int together = gamesTakenTogether(w);
    std::unique_ptr<BlockCounts> block;
    if (together == 3) block = std::make_unique<BlockCounts>();   // every count 0
    const int turning = undecided - together;   // the games the odometer turns
    const int lastGame = w.undecidedGames.back();
    int side[bracketGames] = {};
    int from = 0;   // the first undecided game to go through again
    for (long turn = 0; turn < 1L << turning; ++turn) {
        if (turn > 0) {
            from = turning - 1;
            while (side[from] == 1) --from;
            if (w.withWhatIf)
                for (int i = turning - 1; i >= from; --i) closeResult<lanes>(w, i);
            for (int i = from + 1; i < turning; ++i) side[i] = 0;
            side[from] = 1;
        }
        const int startGame = turn == 0 ? 1 : w.undecidedGames[static_cast<std::size_t>(from)];
        int a[3] = {}, b[3] = {};
        for (int g = startGame; g <= lastGame; ++g) {
            const int i = w.undecidedIndex[g];
            if (i < 0) {
                w.bracket.decide(g, w.realWinner[g]);
                continue;
            }
            const auto [first, second] = w.bracket.candidates(g);
            if (i >= turning) {
                // Taken together: which of them wins changes no other game's candidates.
                a[i - turning] = first;
                b[i - turning] = second;
                w.bracket.winner[g] = first;
                w.bracket.loser[g] = second;
                continue;
            }
            w.bracket.winner[g] = side[i] ? second : first;
            w.bracket.loser[g] = side[i] ? first : second;
            addRows(w.level[i + 1], w.level[i], w.unitsOf(i, w.bracket.winner[g]), lanes);
            if (w.withWhatIf) std::copy_n(w.wins.lane, lanes, w.winsWhenTaken[i].lane);
        }
        if (together == 3) {
            countBlock<Build, lanes>(w, *block, w.level[turning], a, b);
            continue;
        }
        for (int t : {a[0], b[0]}) {
            countOutcome<Build, lanes>(w, w.level[turning], w.unitsOf(turning, t), firsts);
            if (w.withWhatIf) {
                const std::size_t r = w.resultOf(turning, t);
                ++w.outcomesWith[r];
                for (int p = 0; p < lanes; ++p) w.winsWith[r].lane[p] = static_cast<std::uint16_t>(w.winsWith[r].lane[p] + firsts[p]);
            }
        }
    }
    if (w.withWhatIf)
        for (int i = turning - 1; i >= 0; --i) closeResult<lanes>(w, i);
}

template <class Build>
HOT void walkTheLanes(IntegerWalk& w) {
    switch (w.lanes) {
    case 32: walkOutcomes<Build, 32>(w); break;
    case 64: walkOutcomes<Build, 64>(w); break;
    case 96: walkOutcomes<Build, 96>(w); break;
    default: walkOutcomes<Build, 128>(w); break;
    }
}

// The builds: how one outcome's places are counted, and a block's (every build takes the blocks:
// even the plain loops are quicker than eight outcomes one by one).
using PlacesOfBlock = void (*)(const StandingCounts&, const WayGains&, int spread, BlockPlaces&, int lanes,
                               std::uint8_t* best, std::uint8_t* worst);
template <Places outcomePlaces, PlacesOfBlock placesOfBlock>
struct Build {
    static constexpr Places places = outcomePlaces;
    static constexpr PlacesOfBlock blockPlaces = placesOfBlock;
};
using PlainBuild = Build<Places::byHistogram, blockPlacesByLoop>;
using BaselineBuild = Build<Places::byDistance, blockPlacesByLoop>;

#if defined(__x86_64__)
using Avx2Build = Build<Places::byDistance, blockPlacesAvx2>;
using Avx512Build = Build<Places::byDistance, blockPlacesAvx512>;
TARGET_AVX512 void walkAvx512(IntegerWalk& w) { walkTheLanes<Avx512Build>(w); }
TARGET_AVX2 void walkAvx2(IntegerWalk& w) { walkTheLanes<Avx2Build>(w); }
bool hasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif
void walkBaseline(IntegerWalk& w) { walkTheLanes<BaselineBuild>(w); }
void walkPlain(IntegerWalk& w) { walkTheLanes<PlainBuild>(w); }

WalkKernel chosenKernel = WalkKernel::automatic;

}   // namespace

int gamesTakenTogether(const IntegerWalk& w) {
    const int undecided = static_cast<int>(w.undecidedGames.size());
    if (undecided < 3) return 1;
    // The undecided games (bit i for the i-th) that each game's winner and loser come from.
    unsigned winnerFrom[bracketGames + 1] = {}, loserFrom[bracketGames + 1] = {};
    auto from = [&](BracketCandidate place) {
        return place.from == CandidateFrom::winnerOf  ? winnerFrom[place.number]
               : place.from == CandidateFrom::loserOf ? loserFrom[place.number]
                                                      : 0u;
    };
    const unsigned together = 7u << (undecided - 3);
    for (int g = 1; g <= w.bracketEnd; ++g) {
        const unsigned candidatesFrom = from(bracketTable(g).a) | from(bracketTable(g).b);
        const int i = w.undecidedIndex[g];
        if (i >= undecided - 3 && (candidatesFrom & together) != 0) return 1;
        // A decided game's winner is fixed; its loser is whichever candidate it beat.
        winnerFrom[g] = i < 0 ? 0 : candidatesFrom | 1u << i;
        loserFrom[g] = i < 0 ? candidatesFrom : candidatesFrom | 1u << i;
    }
    return 3;
}

void chooseWalkKernel(WalkKernel kernel) { chosenKernel = kernel; }

WalkKernel walkKernelInUse() {
#if defined(__x86_64__)
    const WalkKernel best = hasAvx512() ? WalkKernel::avx512 : hasAvx2() ? WalkKernel::avx2 : WalkKernel::baseline;
    if (chosenKernel == WalkKernel::automatic) return best;
    if (chosenKernel == WalkKernel::avx512 && best != WalkKernel::avx512) return best;
    if (chosenKernel == WalkKernel::avx2 && best == WalkKernel::baseline) return best;
    return chosenKernel;
#else
    return WalkKernel::plain;
#endif
}

void walkEveryOutcome(IntegerWalk& w) {
    switch (walkKernelInUse()) {
#if defined(__x86_64__)
    case WalkKernel::avx512: walkAvx512(w); break;
    case WalkKernel::avx2: walkAvx2(w); break;
#endif
    case WalkKernel::plain: walkPlain(w); break;
    default: walkBaseline(w); break;
    }
}
