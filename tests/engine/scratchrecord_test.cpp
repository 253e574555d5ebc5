// The scratch folder's record: its text, and what a later run makes of where the files stand.
#include "engine/scratchfolder_record.h"

#include <gtest/gtest.h>

namespace {

using place = scratch_move::place;

// Checks the record's text and the decisions drawn from it without touching a file. A record goes
// to text and back, then scratch_outcome_of picks completing or rolling back from the record and
// the files' whereabouts, and scratch_moves_for turns that outcome into an ordered list of moves,
// or into nothing when a file is in the way.
TEST(ScratchRecord, ReadsBackWhatItWroteAndNothingCutShort) {
    const scratch_record record{true, {"p.0", "p.1", "a b.bat"}};
    const std::string text = scratch_record_text(record);
    const auto read = read_scratch_record(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->placing);
    EXPECT_EQ(read->targets, record.targets);
    EXPECT_EQ(text[scratch_record_phase_offset], 'P');
    // A record with no targets is still a valid one and must not be taken for a cut one.
    EXPECT_TRUE(read_scratch_record(scratch_record_text({false, {}})));
    // A record that its run was writing when it ended says nothing.
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE(read_scratch_record(text.substr(0, length))) << length;
    // The length stays right here and only the phase letter is unknown, so the letter itself must
    // be checked.
    std::string other = text;
    other[scratch_record_phase_offset] = 'X';
    EXPECT_FALSE(read_scratch_record(other));
}

TEST(ScratchRecord, AnEndedPlacementIsCompletedOrUndoneByWhereTheFilesStand) {
    // Two targets; each output: its new entry aside, its old file aside, a file under its name.
    const output_whereabouts untouched_old{true, false, true}, untouched_new{true, false, false},
        old_aside{true, true, false}, placed_over_old{false, true, true},
        placed_new{false, false, true}, lost{false, false, false},
        others_under_free_name{true, false, true};
    // The two records differ only in their phase. The same whereabouts can then mean different
    // things: a new entry aside and a file under its name is an untouched old file before placing,
    // but a stranger's file once placing has begun.
    const scratch_record aside{false, {"p.0", "p.1"}}, placing{true, {"p.0", "p.1"}};
    // clang-format off
    const struct {
        const char* name;
        std::optional<scratch_record> record;
        std::vector<output_whereabouts> where;
        scratch_outcome outcome;
        // Order counts when rolling back: a placed file leaves the target name first, and only
        // then can the old file return to it. The number in each move is the index of its target,
        // so 1 means p.1.
        std::vector<scratch_move> moves;
    } cases[] = {
        {"no record: ended before the placement", std::nullopt, {},
         scratch_outcome::roll_back, {}},
        {"record written, nothing moved", aside, {untouched_old, untouched_new},
         scratch_outcome::roll_back, {}},
        {"one old file aside", aside, {old_aside, untouched_new},
         scratch_outcome::roll_back, {{place::old_entry, place::target, 0}}},
        {"placing, one placed", placing, {placed_over_old, untouched_new},
         scratch_outcome::complete, {{place::new_entry, place::target, 1}}},
        {"placing, none placed", placing, {old_aside, untouched_new},
         scratch_outcome::complete,
         {{place::new_entry, place::target, 0}, {place::new_entry, place::target, 1}}},
        {"placing, all placed", placing, {placed_over_old, placed_new},
         scratch_outcome::complete, {}},
        {"placing, a new entry lost", placing, {placed_over_old, lost},
         scratch_outcome::roll_back,
         {{place::target, place::new_entry, 0}, {place::old_entry, place::target, 0}}},
        {"placing, another program's file made under a free name", placing,
         {placed_over_old, others_under_free_name}, scratch_outcome::roll_back,
         {{place::target, place::new_entry, 0}, {place::old_entry, place::target, 0}}},
        {"aside but already placed", aside, {placed_over_old, untouched_new},
         scratch_outcome::roll_back,
         {{place::target, place::new_entry, 0}, {place::old_entry, place::target, 0}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const scratch_outcome outcome = scratch_outcome_of(c.record, c.where);
        EXPECT_EQ(outcome, c.outcome);
        const auto moves = scratch_moves_for(outcome, c.where);
        // Having no list means the moves are impossible, while an empty list means nothing is left
        // to do, as when all are placed.
        ASSERT_TRUE(moves);
        // Stops the test on a difference in length, since the loop below indexes both lists.
        ASSERT_EQ(moves->size(), c.moves.size());
        for (std::size_t i = 0; i < moves->size(); ++i) {
            EXPECT_EQ((*moves)[i].from, c.moves[i].from) << i;
            EXPECT_EQ((*moves)[i].to, c.moves[i].to) << i;
            EXPECT_EQ((*moves)[i].entry, c.moves[i].entry) << i;
        }
    }
}

TEST(ScratchRecord, AFileInTheWayStopsTheMovesBeforeAny) {
    // An old file aside, and another program's file under its name: nothing to put back to.
    EXPECT_FALSE(scratch_moves_for(scratch_outcome::roll_back, {{true, true, true}}));
    // Completing is refused too: the new entry is still aside, and moving it would replace the
    // file that holds its name.
    EXPECT_FALSE(scratch_moves_for(scratch_outcome::complete, {{true, true, true}}));
}

} // namespace
