// The journal's bytes: what a crash leaves behind must be told apart from a whole journal, and a
// journal written before the checksum became zlib's must still be played back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "store/journal.h"

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two regions, one of each file, with both index headers, as the byte-wise CRC wrote them (CRC
// 0x92E5F8C5).
const Bytes EARLIER = {
    0x51, 0x4e, 0x4a, 0x52, 0x4e, 0x4c, 0x0d, 0x0a, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x68, 0x92, 0xe5, 0xf8, 0xc5, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
    0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03, 0x53, 0x00, 0x00};

Journal big_journal() {
    Journal j;
    j.oldLength = {300000, 8192};
    Bytes shifted(262144);
    for (std::size_t i = 0; i < shifted.size(); ++i) shifted[i] = static_cast<std::uint8_t>(i * 7);
    j.regions.push_back({JOURNAL_INDEX, 2048, shifted});
    j.regions.push_back({JOURNAL_DATA, 512, Bytes(512, 0x53)});
    return j;
}

TEST(JournalBytes, AJournalOfTheByteWiseChecksumDecodesAndEncodesTheSame) {
    const auto journal = decode_journal(EARLIER);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->kind, JournalKind::CHANGE);
    EXPECT_EQ(journal->oldLength[JOURNAL_INDEX], 4096);
    EXPECT_EQ(journal->oldLength[JOURNAL_DATA], 4097);
    EXPECT_EQ(journal->oldHeader, (std::array<std::uint8_t, 8>{0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(journal->newHeader, (std::array<std::uint8_t, 8>{0, 0, 0, 2, 0, 1, 0, 3}));
    ASSERT_EQ(journal->regions.size(), 2u);
    EXPECT_EQ(journal->regions[0].offset, 2048);
    EXPECT_EQ(journal->regions[0].bytes, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(journal->regions[1].file, JOURNAL_DATA);
    EXPECT_EQ(journal->regions[1].bytes, (Bytes{0x53, 0, 0}));
    EXPECT_EQ(encode_journal(*journal), EARLIER);
}

// Any one byte changed, anywhere (the CRC field and the zeros after it included), and any cut
// makes it no journal.
TEST(JournalBytes, AChangedByteOrACutIsNoJournal) {
    for (std::size_t i = 0; i < EARLIER.size(); ++i) {
        Bytes damaged = EARLIER;
        damaged[i] ^= 0xFF;
        EXPECT_FALSE(decode_journal(damaged)) << "byte " << i;
    }
    for (std::size_t n = 0; n < EARLIER.size(); ++n)
        EXPECT_FALSE(decode_journal(Bytes(EARLIER.begin(), EARLIER.begin() + n))) << n;
}

TEST(JournalBytes, AJournalOfAShiftedIndexRoundTripsAndATornOneIsRefused) {
    const Journal journal = big_journal();
    Bytes bytes = encode_journal(journal);
    const auto decoded = decode_journal(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->regions.size(), 2u);
    EXPECT_EQ(decoded->regions[0].bytes, journal.regions[0].bytes);
    EXPECT_EQ(decoded->regions[1].bytes, journal.regions[1].bytes);
    // A crash that kept the start of the new journal over the end of an older one.
    for (std::size_t at : {std::size_t{100}, std::size_t{131071}, bytes.size() - 1}) {
        Bytes torn = bytes;
        torn[at] ^= 0x01;
        EXPECT_FALSE(decode_journal(torn)) << at;
    }
}

}  // namespace
}  // namespace qn
